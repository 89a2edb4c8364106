#pragma once
// The hammer; made by HammerSystem.

#include "platform/animation/Animator.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Teeth::Components {

struct HammerComponent {
    Platform::Ref<Platform::GameObject> SceneObject;
    Platform::Ref<Platform::Transform> Transform;
    Platform::Ref<Platform::Animator> Animator;  // "Kick": the strike swing
};

}  // namespace Teeth::Components
