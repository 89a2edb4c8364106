#pragma once
// On the root of each trepanation patient template: the patient's anchors.

#include "platform/animation/Animator.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Trepanation::SceneComponents {

class BrainTriggerUc;

class ZombiePointsUc final : public Platform::Cloneable<ZombiePointsUc, Platform::Behaviour> {
public:
    Platform::Ref<Platform::Transform> headPoint;           // aim point of the grinder and the stapler
    Platform::Ref<Platform::Transform> cupOfHeadTransform;  // the skull cap
    Platform::Ref<BrainTriggerUc> brainTriggerUc;           // tells whether the brain is still in
    Platform::Ref<Platform::Transform> headInsertPoint;     // socket of the new item in the open head
    Platform::Ref<Platform::Transform> teethPointTop;       // mounts of the upper and lower teeth
    Platform::Ref<Platform::Transform> teethPointBottom;
    Platform::Ref<Platform::Transform> handPoint;  // mount of the patient's hand
    Platform::Ref<Platform::Animator> animator;    // face controller
    Platform::Ref<Platform::GameObject> eyeLeft;   // forward axis is the gaze
    Platform::Ref<Platform::GameObject> eyeRight;
};

}  // namespace Trepanation::SceneComponents
