#pragma once
// On the root of each limb-scene patient template: the patient's anchors.

#include "platform/animation/Animator.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Limb::SceneComponents {

class ZombiePointsUc final : public Platform::Cloneable<ZombiePointsUc, Platform::Behaviour> {
public:
    Platform::Ref<Platform::Transform> startHandPoint;     // mount of the old hand on its spring
    Platform::Ref<Platform::Transform> handPoint;          // arm socket of the new hand
    Platform::Ref<Platform::Transform> screwPoint;         // where the screw goes
    Platform::Ref<Platform::Transform> screwdriverPoint;   // where the screwdriver works
    Platform::Ref<Platform::Animator> animator;            // face controller (not the root's)
    Platform::Ref<Platform::Rigidbody> rigidbodyBodyBone;  // the old hand's fixed joint holds to it
    Platform::Ref<Platform::Transform> teethPointTop;      // mounts of the upper and lower teeth
    Platform::Ref<Platform::Transform> teethPointBottom;
    Platform::Ref<Platform::GameObject> eyeLeft;  // forward axis is the gaze
    Platform::Ref<Platform::GameObject> eyeRight;
};

}  // namespace Limb::SceneComponents
