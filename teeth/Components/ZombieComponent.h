#pragma once
// The patient entity of the teeth scene; one per scene, made by CreateZombieSystem.

#include "platform/animation/Animator.h"
#include "platform/scene/Ref.h"
#include "teeth/SceneComponents/ZombiePointsUc.h"

namespace Teeth::Components {

struct ZombieComponent {
    Platform::Ref<Platform::Animator> Animator;                            // on the patient's root: "Kick" and "Insert"
    Platform::Ref<Teeth::SceneComponents::ZombiePointsUc> ZombiePointsUc;  // the patient's anchors
};

}  // namespace Teeth::Components
