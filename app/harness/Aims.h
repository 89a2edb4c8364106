#pragma once
// Aims for the built-in player's gestures: where on the screen a thing is now.

#include <string>

#include <glm/vec3.hpp>

#include "app/harness/PointerPlayer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace App::Harness {

class Session;

// The object's position plus a world offset, projected through the scene camera.
PointerPlayer::Aim AimAtObject(Session& session, Platform::Ref<Platform::GameObject> object,
                               glm::vec3 offset = glm::vec3(0.0f));
// The centre of a HUD widget (a HUD field name, else an object's name).
PointerPlayer::Aim AimAtWidget(Session& session, std::string name);
// A fixed screen point.
PointerPlayer::Aim AimAtPoint(glm::vec2 point);

// Whether a tap on the widget would reach its button now.
bool WidgetClickable(Session& session, const std::string& name);
// Whether a phase marker of that name exists.
bool HasMarker(Session& session, const std::string& name);

}  // namespace App::Harness
