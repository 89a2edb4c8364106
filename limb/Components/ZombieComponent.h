#pragma once
// The patient entity of the limb scene; one per scene, made by CreateZombieSystem.

#include "limb/SceneComponents/ZombiePointsUc.h"
#include "platform/animation/Animator.h"
#include "platform/scene/Ref.h"

namespace Limb::Components {

struct ZombieComponent {
    Platform::Ref<Platform::Animator> Animator;                           // on the patient's root: receives "End"
    Platform::Ref<Limb::SceneComponents::ZombiePointsUc> ZombiePointsUc;  // the patient's anchors
};

}  // namespace Limb::Components
