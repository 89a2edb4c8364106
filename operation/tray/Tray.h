#pragma once
// The tray of spare parts: created away from the working area, filled with one
// spare per spawn point, slid in when the choosing phase opens and back out once
// the choice is made. The spares are not its children; each follows its spawn
// point through the glide of PartGlide.h.

#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "operation/components/Glide.h"
#include "operation/components/SparePart.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace Operation::Tray {

// The spare made from `original` at the spawn point's world pose, parented to nothing.
inline Platform::GameObject& CreateSpare(const Platform::GameObject& original, const Platform::Transform& spawnPoint) {
    return Platform::GameObject::Instantiate(original, spawnPoint.Position(), spawnPoint.Rotation());
}

// The record of a freshly made spare: its own transform and box collider, both
// anchors on its tray point (SparePart.h).
template <class Part>
void InitSpare(Part& part, Platform::GameObject& spare, Platform::Transform& spawnPoint) {
    InitSparePart(part, spare.transform(), spare.GetComponent<Platform::BoxCollider>(), spawnPoint);
}

// One sliding step of the tray toward `target`.
inline void Slide(Platform::Transform& tray, glm::vec3 target, float rate, float deltaTime) {
    tray.SetPosition(GlideTowards(tray.Position(), target, GlideFactor(rate, deltaTime)));
}

}  // namespace Operation::Tray
