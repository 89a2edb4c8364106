/*
 * Sets up the tray and its choice of hands in a single pass at Init. The tray object comes first,
 * because its TrayPointsUc decides how many hands are needed and where they go. Prefabs are then
 * drawn by index from the current patient's list, and each resulting object is paired with an
 * entity whose HandComponent describes it.
 */
#include "limb/Systems/CreateTraySystem.h"

#include <vector>

#include "limb/Components/HandComponent.h"
#include "limb/Components/TrayComponent.h"
#include "limb/Data/LimbData.h"
#include "limb/SceneComponents/HandUc.h"
#include "operation/components/RequireRef.h"
#include "operation/patient/PatientSetup.h"
#include "operation/tray/Tray.h"
#include "operation/tray/TrayPointsUc.h"
#include "platform/ecs/World.h"
#include "shell/Data/ZombieData.h"
#include "shell/Extension/Random.h"
#include "shell/SceneComponents/HandIndexUc.h"

namespace Limb::Systems {

void CreateTraySystem::Init() {
    Platform::Ecs::World& world = GetWorld();
    const ::Data::ZombieData& zombieData = Require<::Data::ZombieData>();
    const Data::LimbData& limbData = Require<Data::LimbData>();

    // glm's quaternion constructor takes w first, so 1, 0, 0, 0 is no rotation.
    Platform::GameObject& tray =
        Platform::GameObject::Instantiate(Operation::RequireRef(limbData.tray, "LimbData.tray"),
                                          limbData.trayStartPosition, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    auto& points = Operation::RequirePointer(tray.GetComponent<::SceneComponents::TrayPointsUc>(),
                                             "TrayPointsUc on the limb tray");
    const Platform::Ecs::Entity trayEntity = world.NewEntity();
    world.Add<Components::TrayComponent>(trayEntity).Transform = Platform::Ref<Platform::Transform>(tray.transform());

    const auto& candidates = Operation::Patient::CurrentSettings(zombieData).trayHandPrefabs;
    // Asks for as many different indices as there are spawn points, so the patient's list needs at
    // least that many prefabs. With five prefabs and three points, a draw of 4, 0, 2 puts prefab 4
    // on the first point, 0 on the second and 2 on the third.
    const std::vector<int> indices = Extension::Random::GetUniqueIntArray(0, static_cast<int>(candidates.size()),
                                                                          static_cast<int>(points.spawnPoints.size()));
    world.Reserve<Components::HandComponent>(points.spawnPoints.size());
    for (std::size_t k = 0; k < points.spawnPoints.size(); ++k) {
        const auto& original = candidates.at(static_cast<std::size_t>(indices[k]));
        Platform::Transform& spawnPoint = Operation::RequireRef(points.spawnPoints[k], "TrayPointsUc.spawnPoints");
        Platform::GameObject& spare =
            Operation::Tray::CreateSpare(Operation::RequireRef(original, "trayHandPrefabs"), spawnPoint);
        // The tag is put on the spare itself, so its prefab does not have to carry one.
        spare.AddComponent<SceneComponents::HandUc>();

        const Platform::Ecs::Entity entity = world.NewEntity();
        Components::HandComponent& hand = world.Add<Components::HandComponent>(entity);
        Operation::Tray::InitSpare(hand, spare, spawnPoint);
        // The id is read from the model, not taken from k or the drawn index, so a hand keeps its
        // identity whichever spawn point it lands on.
        hand.HandIndex = Operation::RequirePointer(spare.GetComponent<::SceneComponents::HandIndexUc>(),
                                                   "HandIndexUc on a tray hand")
                             .handId;
    }
}

}  // namespace Limb::Systems
