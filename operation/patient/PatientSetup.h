#pragma once
// Placing the patient: the steps the three zombie setups share.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "shell/Data/ZombieData.h"
#include "shell/SceneComponents/TeethIformation.h"

namespace Operation::Patient {

// Today's patient record, zombieSettings[ZombieManager.zombieIndex]; an index
// outside the list throws std::out_of_range.
const Data::ZombieData::ZombieSettingsStruct& CurrentSettings(const Data::ZombieData& zombieData);

// The patient from its template at `position`, turned by `rotation`.
Platform::GameObject& CreatePatient(const Platform::GameObject& original, glm::vec3 position, glm::quat rotation);

// Teeth and trepanation: the hand at the hand point, a child of it with zero local
// position and unit local scale.
Platform::GameObject& MountHand(const Platform::GameObject& hand, Platform::Transform& handPoint);

// Limb and trepanation: a set of teeth at `point`, a child of it keeping its world pose.
Platform::GameObject& MountTeeth(const Platform::GameObject& teeth, Platform::Transform& point);

// The pair the patient wears: the one chosen in today's teeth operation if there is
// one (carried.IsEmpty() says true exactly then), else the scene's defaults. Both
// halves come from the same source.
const SceneComponents::TeethIformation::TeethStruct& TeethToWear(
    const SceneComponents::TeethIformation::TeethStruct& carried,
    const SceneComponents::TeethIformation::TeethStruct& defaults);

}  // namespace Operation::Patient
