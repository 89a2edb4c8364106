/*
 * Builds the patient in one pass at initialisation. The current settings give the template, its
 * instance gives the ZombiePointsUc anchors, and the hand is mounted on one of them. The entity
 * made last refers to the patient's animator and points, through which the hammer and tooth
 * systems reach the patient.
 */
#include "teeth/Systems/CreateZombieSystem.h"

#include "operation/components/RequireRef.h"
#include "operation/patient/PatientSetup.h"
#include "platform/ecs/World.h"
#include "platform/log/Log.h"
#include "shell/Data/ZombieData.h"
#include "shell/SceneComponents/AnalyticsManager.h"
#include "shell/SceneComponents/ZombieManager.h"
#include "teeth/Components/ZombieComponent.h"
#include "teeth/Data/TeethData.h"
#include "teeth/SceneComponents/ZombiePointsUc.h"

namespace Teeth::Systems {

void CreateZombieSystem::Init() {
    Platform::Ecs::World& world = GetWorld();
    const ::Data::ZombieData& zombieData = Require<::Data::ZombieData>();
    const Data::TeethData& teethData = Require<Data::TeethData>();

    ::SceneComponents::AnalyticsManager::Instance().LevelStart(LevelNumber);

    const auto& settings = Operation::Patient::CurrentSettings(zombieData);
    // The glm::quat constructor takes w first, so 1, 0, 0, 0 is the identity rotation.
    Platform::GameObject& patient =
        Operation::Patient::CreatePatient(Operation::RequireRef(settings.zombieTeethPrefab, "zombieTeethPrefab"),
                                          teethData.zombiePosition, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    auto& points = Operation::RequirePointer(patient.GetComponent<SceneComponents::ZombiePointsUc>(),
                                             "ZombiePointsUc on the teeth patient");

    const Platform::Ref<Platform::GameObject> hand = ::SceneComponents::ZombieManager::Instance().GetHand();
    // A missing hand costs only a warning: the entity below is still made and the operation goes
    // on.
    if (const Platform::GameObject* handTemplate = hand.Get()) {
        Operation::Patient::MountHand(*handTemplate,
                                      Operation::RequireRef(points.handPoint, "ZombiePointsUc.handPoint"));
    } else {
        Platform::Log::Warning("teeth patient " + patient.name() + " has no hand to mount");
    }

    const Platform::Ecs::Entity entity = world.NewEntity();
    Components::ZombieComponent& zombie = world.Add<Components::ZombieComponent>(entity);
    // Taken from the patient object itself, not from points.animator, which is the face
    // controller.
    zombie.Animator = Platform::Ref<Platform::Animator>(patient.GetComponent<Platform::Animator>());
    zombie.ZombiePointsUc = Platform::Ref<SceneComponents::ZombiePointsUc>(points);
}

}  // namespace Teeth::Systems
