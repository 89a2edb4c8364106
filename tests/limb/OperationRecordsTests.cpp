// The limb, trepanation and office records as the systems and the content loader
// see them: fresh records are all zero, the spare-part family's start state reaches
// each kind's in-socket flag, and content names every field of the data assets and
// sound managers.

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "limb/Components/CompletedEvent.h"
#include "limb/Components/DetachedEvent.h"
#include "limb/Components/HandComponent.h"
#include "limb/Components/HandSelectedEvent.h"
#include "limb/Components/ScrewComponent.h"
#include "limb/Components/ScrewdriverComponent.h"
#include "limb/Components/TrayComponent.h"
#include "limb/Components/ZombieComponent.h"
#include "limb/RegisterContentTypes.h"
#include "office/Components/AnimateEvent.h"
#include "office/Components/CameraPositionEvent.h"
#include "office/Components/ReadyToAnimateEvent.h"
#include "office/RegisterContentTypes.h"
#include "operation/RegisterContentTypes.h"
#include "operation/components/SparePart.h"
#include "platform/content/EngineTypes.h"
#include "platform/content/TypeRegistry.h"
#include "platform/ecs/World.h"
#include "tests/operation/OperationFixture.h"
#include "trepanation/Components/CompletedEvent.h"
#include "trepanation/Components/ExtractionEvent.h"
#include "trepanation/Components/FastenEvent.h"
#include "trepanation/Components/InsertEvent.h"
#include "trepanation/Components/ItemComponent.h"
#include "trepanation/Components/TrayComponent.h"
#include "trepanation/Components/ZombieComponent.h"
#include "trepanation/Components/ZombieRotateAngleEvent.h"
#include "trepanation/Components/ZombieRotateEvent.h"
#include "trepanation/RegisterContentTypes.h"

namespace OperationsTest {
namespace {

using OperationTest::Must;
using Platform::GameObject;

// Markers carry nothing; a phase is only ever "some entity has one".
static_assert(std::is_empty_v<Limb::Components::DetachedEvent> &&
              std::is_empty_v<Limb::Components::HandSelectedEvent> &&
              std::is_empty_v<Limb::Components::CompletedEvent>);
// A class counts as empty when it has no non-static data members and no virtual functions, so
// giving one of these six events a field breaks the build here, before a test runs. Code that
// looks for a phase by presence alone then cannot quietly start to depend on a value.
static_assert(std::is_empty_v<Trepanation::Components::ZombieRotateEvent> &&
              std::is_empty_v<Trepanation::Components::ExtractionEvent> &&
              std::is_empty_v<Trepanation::Components::InsertEvent> &&
              std::is_empty_v<Trepanation::Components::FastenEvent> &&
              std::is_empty_v<Trepanation::Components::ZombieRotateAngleEvent> &&
              std::is_empty_v<Trepanation::Components::CompletedEvent>);
// The office's CameraPositionEvent and ReadyToAnimateEvent are absent here because they carry
// data; the first test below checks their starting values instead.
static_assert(std::is_empty_v<Office::Components::AnimateEvent>);
// Same names, distinct kinds per operation.
static_assert(!std::is_same_v<Limb::Components::CompletedEvent, Trepanation::Components::CompletedEvent>);

// Gives the record tests their own suite name on top of the shared operation fixture, whose set-up
// they need for game objects and colliders. The content-name test at the end is a plain TEST,
// since it works on a local registry and makes no objects.
class RecordsTest : public OperationTest::OperationFixture {};

// Puts records of six different types on one entity and reads each through the reference that Add
// returns. A record is checked before the next Add, so no reference has to stay valid while the
// world stores something else. Keep that order when adding a type.
TEST_F(RecordsTest, FreshRecordsAreAllZeroAndOptionalPositionsEmpty) {
    Platform::Ecs::World world;
    const auto entity = world.NewEntity();
    const auto& screw = world.Add<Limb::Components::ScrewComponent>(entity);
    // An empty optional is not the same as a position at the origin: it tells a start position not
    // yet recorded from one that happens to be zero. Replacing it with a plain vector would lose
    // that difference.
    EXPECT_FALSE(screw.StartPosition.has_value());
    EXPECT_FALSE(screw.ReturnToOriginal);
    // A reference that was never assigned reads as not alive, so it can be asked without first
    // testing for null.
    EXPECT_FALSE(screw.Transform.IsAlive());
    const auto& driver = world.Add<Limb::Components::ScrewdriverComponent>(entity);
    EXPECT_FALSE(driver.StartPosition.has_value());
    EXPECT_FALSE(driver.Ready);
    const auto& hand = world.Add<Limb::Components::HandComponent>(entity);
    EXPECT_EQ(hand.HandIndex, 0);
    EXPECT_FALSE(hand.Attached);
    EXPECT_EQ(hand.Speed, 0.0f);
    const auto& item = world.Add<Trepanation::Components::ItemComponent>(entity);
    EXPECT_FALSE(item.ToParentTransform);
    EXPECT_EQ(item.NewPosition, glm::vec3(0.0f));
    const auto& flight = world.Add<Office::Components::CameraPositionEvent>(entity);
    EXPECT_EQ(flight.CameraPosition, glm::vec3(0.0f));
    EXPECT_EQ(flight.CameraRotation, glm::vec3(0.0f));
    // ReadyToAnimateEvent has one checked member, so the reference from Add is used directly and
    // not kept.
    EXPECT_FALSE(world.Add<Office::Components::ReadyToAnimateEvent>(entity).ShowGameObject.IsAlive());
}

// Runs one record from each operation through the same InitSparePart overload set. The fields are
// given non-default values first, so a passing check shows that the call wrote the field, or left
// it alone, and not that it was already zero.
TEST_F(RecordsTest, TheSparePartStartStateSetsTheHandsAndItemsAttachedFlag) {
    GameObject& point = GameObject::Create("TrayPoint");
    GameObject& spare = GameObject::Create("Spare");
    auto& box = Box(spare, glm::vec3(0.3f));

    // The record lives on the stack and belongs to no world: InitSparePart needs just the record,
    // the part's transform, its collider and the parent transform. The braces zero whatever is not
    // set below.
    Limb::Components::HandComponent hand{};
    hand.Attached = true;
    // Any non-zero index would do. With 0, a call that wrongly reset the index would look the same
    // as one that leaves it alone.
    hand.HandIndex = 4;
    Operation::InitSparePart(hand, spare.transform(), &box, point.transform());
    EXPECT_FALSE(hand.Attached);
    EXPECT_EQ(hand.HandIndex, 4) << "the tray sets the index itself";
    // The part starts out at its tray point, so the current parent and the start parent are the
    // same transform. They are separate fields, and both must be filled by the call.
    EXPECT_EQ(hand.CurrentParentTransform.Get(), &point.transform());
    EXPECT_EQ(hand.StartParentTransform.Get(), &point.transform());
    EXPECT_TRUE(hand.ToParentTransform);
    // A fresh hand has speed 0, as the first test shows, so this value can come only from
    // InitSparePart.
    EXPECT_EQ(hand.Speed, Operation::SparePart::RestSpeed);

    Trepanation::Components::ItemComponent item{};
    item.Attached = true;
    // Set away from zero so that the check for a zero vector below proves the call cleared a
    // leftover move.
    item.StartMovePosition = glm::vec3(1.0f);
    Operation::InitSparePart(item, spare.transform(), &box, point.transform());
    EXPECT_FALSE(item.Attached);
    EXPECT_EQ(item.StartMovePosition, glm::vec3(0.0f));
    EXPECT_EQ(item.Collider.Get(), &box);
    // InSocket gives back a reference into the record, not a copy of the flag. Writing through it
    // must therefore show up in the item's own Attached field, which lets shared code set the flag
    // without knowing what the kind calls it.
    Operation::InSocket(item) = true;
    EXPECT_TRUE(item.Attached);
}

// The content names, in the order the scenes' authors read them.
TEST(OperationContentTypes, DataAssetsAndSoundManagersNameEveryField) {
    // A registry local to this test, filled by the engine types, the shared operation types and
    // the three scenes' own types. The lookups below see what these five calls put in.
    Platform::Content::TypeRegistry registry;
    Platform::Content::RegisterEngineTypes(registry);
    Operation::RegisterContentTypes(registry);
    Limb::RegisterContentTypes(registry);
    Trepanation::RegisterContentTypes(registry);
    Office::RegisterContentTypes(registry);

    // Each entry pairs a registered type name with its full field list. The lists are compared as
    // vectors, so a missing, extra, renamed or moved field fails. When a registration changes, the
    // matching list here has to change in the same order.
    const std::pair<const char*, std::vector<std::string>> expected[] = {
        {"Limb.Data.LimbData",
         {"zombiePosition",
          "zombieRotation",
          "teeth",
          "teethTop",
          "teethBottom",
          "cameraStartPosition",
          "cameraStartRotation",
          "cameraDetachPosition",
          "cameraDetachRotation",
          "cameraSelectPosition",
          "cameraSelectRotation",
          "cameraScrewPosition",
          "cameraScrewRotation",
          "cameraSpeed",
          "tray",
          "traySpeed",
          "trayStartPosition",
          "trayPosition",
          "bloodPrefab",
          "screwPrefab",
          "screwPosition",
          "screwdriverPrefab",
          "screwdriverPosition",
          "rotationSpeed",
          "spinDistance"}},
        {"Trepanation.Data.TrepanationData",
         {"teethPrefab",
          "teethPrefabTop",
          "teethPrefabBottom",
          "zombiePosition",
          "zombieRotation",
          "zombieRotateSpeed",
          "cameraStartPosition",
          "cameraStartRotation",
          "cameraTrepanationPosition",
          "cameraTrepanationRotation",
          "cameraExtractionPosition",
          "cameraExtractionRotation",
          "cameraInsertPosition",
          "cameraInsertRotation",
          "cameraSpeed",
          "grinderGameObject",
          "grinderStartPosition",
          "grinderEndPosition",
          "grinderRotation",
          "grinderUseRotation",
          "grinderShiftPosition",
          "grinderUseShiftPosition",
          "trayGameObject",
          "trayStartPosition",
          "trayInsertPosition",
          "trayRotation",
          "trayItems",
          "staplerGameObject",
          "staplerStartPosition",
          "staplerEndPosition",
          "staplerRotation",
          "staplerUseRotation",
          "staplerShiftPosition",
          "staplerUseShiftPosition",
          "staplesCount",
          "stapleGameObject",
          "stapleShiftPosition",
          "stapleShiftRotation"}},
        {"Office.Data.OfficeData",
         {"cameraStartPosition", "cameraStartAngle", "minAngle", "maxAngle", "cameraSpeed", "lookDistance",
          "scaleSpeed"}},
        {"Limb.SceneComponents.SoundManager",
         {"muteSprite", "unmuteSprite", "breathClips", "detachClips", "screamClips", "screwdriverClips", "winClips",
          "zombieReactionClips"}},
        {"Trepanation.SceneComponents.SoundManager",
         {"muteSprite", "unmuteSprite", "breathClips", "grinderToolClips", "cupOfHeadClips", "staplerClips",
          "zombieReactionClips", "winClips"}},
        {"Limb.EcsLimbStartup", {"zombieData", "mainCamera", "limbData", "emitterUc"}},
        {"Trepanation.EcsTrepanationStartup", {"zombieData", "trepanationCamera", "trepanationData", "emitterUc"}},
        {"Office.EcsOfficeStartup", {"officeCamera", "officeData", "emitterUc"}},
    };
    // A type that is not registered ends the test at the ASSERT, because the next lines read
    // through the pointer. A wrong field list is only an EXPECT, so the remaining types are still
    // compared and one run reports each mismatch.
    for (const auto& [type, fields] : expected) {
        const Platform::Content::TypeInfo* info = registry.Find(std::string_view(type));
        ASSERT_NE(info, nullptr) << type;
        // Collecting the names into a vector first makes a failure print both whole lists side by
        // side, which shows at once where they part.
        std::vector<std::string> names;
        for (const auto& field : info->fields) names.push_back(field.name);
        EXPECT_EQ(names, fields) << type;
    }
    // For these eight types it is enough that the name is known to the registry. Their fields are
    // not compared, so a change to them goes unnoticed here.
    for (const char* type : {"Limb.SceneComponents.ZombiePointsUc", "Limb.SceneComponents.ScrewUc",
                             "Limb.SceneComponents.ScrewdriverUc", "Limb.SceneComponents.EmitterUc",
                             "Trepanation.SceneComponents.ZombiePointsUc", "Trepanation.SceneComponents.BrainTriggerUc",
                             "Trepanation.SceneComponents.EmitterUc", "Office.SceneComponents.EmitterUc"})
        EXPECT_NE(registry.Find(std::string_view(type)), nullptr) << type;
}

}  // namespace
}  // namespace OperationsTest
