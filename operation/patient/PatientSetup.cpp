/*
 * Looks up the current patient's record and builds the patient in the scene by cloning templates
 * at given poses and attaching the clones to mount points. The functions keep no state of their
 * own; the only shared input is the index held by the ZombieManager singleton.
 */
#include "operation/patient/PatientSetup.h"

#include <stdexcept>
#include <string>

#include "shell/SceneComponents/ZombieManager.h"

namespace Operation::Patient {

const Data::ZombieData::ZombieSettingsStruct& CurrentSettings(const Data::ZombieData& zombieData) {
    const int index = SceneComponents::ZombieManager::Instance().zombieIndex;
    const auto& settings = zombieData.zombieSettings;
    // The negative test comes first, so the cast only sees valid values. With three patients,
    // index 2 is the last accepted and 3 throws.
    if (index < 0 || static_cast<std::size_t>(index) >= settings.size())
        throw std::out_of_range("zombieIndex " + std::to_string(index) + " is outside zombieSettings (" +
                                std::to_string(settings.size()) + " patients)");
    return settings[static_cast<std::size_t>(index)];
}

Platform::GameObject& CreatePatient(const Platform::GameObject& original, glm::vec3 position, glm::quat rotation) {
    return Platform::GameObject::Instantiate(original, position, rotation);
}

Platform::GameObject& MountHand(const Platform::GameObject& hand, Platform::Transform& handPoint) {
    Platform::GameObject& mounted = Platform::GameObject::Instantiate(hand, handPoint.Position(), handPoint.Rotation());
    mounted.transform().SetParent(&handPoint, true);
    // Parenting kept the world pose, so the local scale may have been adjusted to offset the hand
    // point's; resetting it makes the hand scale with its mount.
    mounted.transform().SetLocalPosition(glm::vec3(0.0f));
    mounted.transform().SetLocalScale(glm::vec3(1.0f));
    return mounted;
}

Platform::GameObject& MountTeeth(const Platform::GameObject& teeth, Platform::Transform& point) {
    Platform::GameObject& mounted = Platform::GameObject::Instantiate(teeth, point.Position(), point.Rotation());
    mounted.transform().SetParent(&point, true);
    return mounted;
}

const SceneComponents::TeethIformation::TeethStruct& TeethToWear(
    const SceneComponents::TeethIformation::TeethStruct& carried,
    const SceneComponents::TeethIformation::TeethStruct& defaults) {
    // The result refers to one of the two arguments, so it must not outlive them.
    return carried.IsEmpty() ? carried : defaults;
}

}  // namespace Operation::Patient
