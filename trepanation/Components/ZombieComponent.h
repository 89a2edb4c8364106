#pragma once
// The patient entity of the trepanation scene; one per scene, made by CreateZombieSystem.

#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "trepanation/SceneComponents/ZombiePointsUc.h"

namespace Trepanation::Components {

struct ZombieComponent {
    Platform::Ref<Platform::Transform> Transform;  // the patient's root: it is turned through it
    Platform::Ref<Trepanation::SceneComponents::ZombiePointsUc> ZombiePointsUc;  // the patient's anchors
};

}  // namespace Trepanation::Components
