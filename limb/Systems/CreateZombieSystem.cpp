/*
 * Assembles the patient from separate prefabs and then publishes it as an entity. The order
 * matters: the patient must exist before its anchors can be read, and the teeth and old hand are
 * mounted on those anchors. Placement and fallback teeth come from LimbData, while the day's teeth
 * and the spring hand come from the ZombieManager instance. The entity is added last, when the
 * patient is fully dressed.
 */
#include "limb/Systems/CreateZombieSystem.h"

#include "limb/Components/ZombieComponent.h"
#include "limb/Data/LimbData.h"
#include "limb/SceneComponents/ZombiePointsUc.h"
#include "operation/components/RequireRef.h"
#include "operation/patient/PatientSetup.h"
#include "platform/ecs/World.h"
#include "platform/physics/FixedJoint.h"
#include "shell/Data/ZombieData.h"
#include "shell/SceneComponents/AnalyticsManager.h"
#include "shell/SceneComponents/ZombieManager.h"

namespace Limb::Systems {

void CreateZombieSystem::Init() {
    Platform::Ecs::World& world = GetWorld();
    const ::Data::ZombieData& zombieData = Require<::Data::ZombieData>();
    const Data::LimbData& limbData = Require<Data::LimbData>();
    ::SceneComponents::ZombieManager& roster = ::SceneComponents::ZombieManager::Instance();

    ::SceneComponents::AnalyticsManager::Instance().LevelStart(LevelNumber);

    const auto& settings = Operation::Patient::CurrentSettings(zombieData);
    // LimbData stores the rotation as Euler angles, which are turned into a quaternion here.
    Platform::GameObject& patient =
        Operation::Patient::CreatePatient(Operation::RequireRef(settings.zombieLimbPrefab, "zombieLimbPrefab"),
                                          limbData.zombiePosition, Platform::QuatFromEuler(limbData.zombieRotation));
    auto& points = Operation::RequirePointer(patient.GetComponent<SceneComponents::ZombiePointsUc>(),
                                             "ZombiePointsUc on the limb patient");

    // Today's teeth if the teeth operation came first, else the scene's defaults.
    ::SceneComponents::TeethIformation::TeethStruct defaults;
    defaults.teethTop = limbData.teethTop;
    defaults.teethBottom = limbData.teethBottom;
    // Keep defaults in scope for as long as teeth is used, since the result may refer to it. Both
    // jaws are read from this one result, so a chosen top is not paired with a default bottom.
    const auto& teeth = Operation::Patient::TeethToWear(roster.zombieTooth, defaults);
    Operation::Patient::MountTeeth(Operation::RequireRef(teeth.teethTop, "teethTop"),
                                   Operation::RequireRef(points.teethPointTop, "ZombiePointsUc.teethPointTop"));
    Operation::Patient::MountTeeth(Operation::RequireRef(teeth.teethBottom, "teethBottom"),
                                   Operation::RequireRef(points.teethPointBottom, "ZombiePointsUc.teethPointBottom"));

    // The old hand: the template's scale as its world scale, then on the mount exactly.
    const Platform::Ref<Platform::GameObject> springHand = roster.GetSpringHand();
    Platform::GameObject& hand = Platform::GameObject::Instantiate(Operation::RequireRef(springHand, "springHand"));
    Platform::Transform& mount = Operation::RequireRef(points.startHandPoint, "ZombiePointsUc.startHandPoint");
    // The hand is created without a parent, and true keeps its world scale when it gets one: a
    // template of scale 1 under a mount of world scale 2 ends up with local scale 0.5 and looks
    // the same size. The world position is kept too, so the local position and rotation must be
    // reset after this call, not before.
    hand.transform().SetParent(&mount, true);
    hand.transform().SetLocalPosition(glm::vec3(0.0f));
    hand.transform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // The bone belongs to the patient instance just made, so this link has to be set at run time.
    // A hand without a fixed joint is left unattached to the bone.
    if (auto* joint = hand.GetComponentInChildren<Platform::FixedJoint>(true))
        joint->SetConnectedBody(points.rigidbodyBodyBone.Get());

    const Platform::Ecs::Entity entity = world.NewEntity();
    Components::ZombieComponent& zombie = world.Add<Components::ZombieComponent>(entity);
    // This is the animator on the patient's root; the face controller is a different one, reached
    // through ZombiePointsUc.
    zombie.Animator = Platform::Ref<Platform::Animator>(patient.GetComponent<Platform::Animator>());
    zombie.ZombiePointsUc = Platform::Ref<SceneComponents::ZombiePointsUc>(points);
}

}  // namespace Limb::Systems
