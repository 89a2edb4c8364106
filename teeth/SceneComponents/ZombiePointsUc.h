#pragma once
// On the root of each teeth-scene patient template: the patient's anchors.

#include "platform/animation/Animator.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Teeth::SceneComponents {

class TeethProgressUc;

class ZombiePointsUc final : public Platform::Cloneable<ZombiePointsUc, Platform::Behaviour> {
public:
    Platform::Ref<Platform::Transform> teethPoint;  // socket of a new set of teeth
    Platform::Ref<Platform::Transform> handPoint;   // mount of the patient's hand
    Platform::Ref<TeethProgressUc> teethProgress;   // knock-out progress and its completion flag
    Platform::Ref<Platform::Animator> animator;     // face controller; the teeth operation leaves it alone
    Platform::Ref<Platform::GameObject> eyeLeft;    // forward axis is the gaze
    Platform::Ref<Platform::GameObject> eyeRight;
};

}  // namespace Teeth::SceneComponents
