/*
 * Builds the patient once, in Init: instantiates the template, mounts teeth and hand on its
 * anchors, then publishes it as an entity. Missing teeth or a missing hand are logged and the
 * set-up goes on, while the template, its ZombiePointsUc and the anchors in use go through the
 * Require helpers. The other systems reach the patient only through the ZombieComponent made at
 * the end.
 */
#include "trepanation/Systems/CreateZombieSystem.h"

#include <string>

#include "operation/components/RequireRef.h"
#include "operation/patient/PatientSetup.h"
#include "platform/ecs/World.h"
#include "platform/log/Log.h"
#include "shell/Data/ZombieData.h"
#include "shell/SceneComponents/AnalyticsManager.h"
#include "shell/SceneComponents/TeethIformation.h"
#include "shell/SceneComponents/ZombieManager.h"
#include "trepanation/Components/ZombieComponent.h"
#include "trepanation/Data/TrepanationData.h"
#include "trepanation/SceneComponents/ZombiePointsUc.h"

namespace Trepanation::Systems {
namespace {

// Mounts one half of the teeth. The anchor is required only after the teeth are known to exist, so
// a template without that anchor matters only when there is something to put on it.
void Mount(const Platform::Ref<Platform::GameObject>& teeth, const Platform::Ref<Platform::Transform>& point,
           const char* half, const char* pointName) {
    const Platform::GameObject* original = teeth.Get();
    if (original == nullptr) {
        Platform::Log::Warning(std::string("trepanation patient: no ") + half + " teeth to mount");
        return;
    }
    Operation::Patient::MountTeeth(*original, Operation::RequireRef(point, pointName));
}

}  // namespace

void CreateZombieSystem::Init() {
    Platform::Ecs::World& world = GetWorld();
    const ::Data::ZombieData& zombieData = Require<::Data::ZombieData>();
    const Data::TrepanationData& data = Require<Data::TrepanationData>();

    ::SceneComponents::AnalyticsManager::Instance().LevelStart(LevelNumber);

    const auto& settings = Operation::Patient::CurrentSettings(zombieData);
    Platform::GameObject& patient = Operation::Patient::CreatePatient(
        Operation::RequireRef(settings.zombieTrepanationPrefab, "zombieTrepanationPrefab"), data.zombiePosition,
        Platform::QuatFromEuler(data.zombieRotation));
    // Every anchor used below is read from this component, so it is required before any mounting
    // starts.
    auto& points = Operation::RequirePointer(patient.GetComponent<SceneComponents::ZombiePointsUc>(),
                                             "ZombiePointsUc on the trepanation patient");

    ::SceneComponents::ZombieManager& roster = ::SceneComponents::ZombieManager::Instance();
    ::SceneComponents::TeethIformation::TeethStruct defaults;
    // Only a fallback pair; TeethToWear decides between it and the roster's choice.
    defaults.teethTop = data.teethPrefabTop;
    defaults.teethBottom = data.teethPrefabBottom;
    // Both halves from the same source, decided on the upper one.
    const auto& teeth = Operation::Patient::TeethToWear(roster.zombieTooth, defaults);
    // The halves are mounted separately, so if the chosen pair lacks its lower half, the upper is
    // still mounted and the lower only logs a warning; it is not filled in from the defaults.
    Mount(teeth.teethTop, points.teethPointTop, "upper", "ZombiePointsUc.teethPointTop");
    Mount(teeth.teethBottom, points.teethPointBottom, "lower", "ZombiePointsUc.teethPointBottom");

    // The roster's patient list comes from the teeth scene; without it there is no
    // hand to look up, but the operation itself still plays.
    const Platform::Ref<Platform::GameObject> hand = roster.zombieData ? roster.GetHand() : nullptr;
    // A missing list leaves the hand null too, so the else-if below tests the list again: no list
    // gives just this error, and a list without a hand gives just the warning.
    if (!roster.zombieData)
        Platform::Log::Error("trepanation patient: the roster holds no patient list, no hand mounted");
    if (const Platform::GameObject* handTemplate = hand.Get()) {
        Operation::Patient::MountHand(*handTemplate,
                                      Operation::RequireRef(points.handPoint, "ZombiePointsUc.handPoint"));
    } else if (roster.zombieData) {
        Platform::Log::Warning("trepanation patient " + patient.name() + " has no hand to mount");
    }

    // Made last, so a system that finds a ZombieComponent gets a patient whose teeth and hand are
    // already dealt with.
    const Platform::Ecs::Entity entity = world.NewEntity();
    Components::ZombieComponent& zombie = world.Add<Components::ZombieComponent>(entity);
    zombie.Transform = Platform::Ref<Platform::Transform>(patient.transform());
    zombie.ZombiePointsUc = Platform::Ref<SceneComponents::ZombiePointsUc>(points);
}

}  // namespace Trepanation::Systems
