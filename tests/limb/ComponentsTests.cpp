// The limb's records as the systems see them: fresh records are all zero, and the
// spare-part family's start state reaches the hand's attached flag.

#include <gtest/gtest.h>

#include "limb/Components/HandComponent.h"
#include "limb/Components/ScrewComponent.h"
#include "limb/Components/ScrewdriverComponent.h"
#include "operation/components/SparePart.h"
#include "platform/ecs/World.h"
#include "tests/operation/OperationFixture.h"

namespace OperationTest {
namespace {

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class LimbRecordsTest : public OperationFixture {};

TEST_F(LimbRecordsTest, FreshRecordsAreAllZeroAndOptionalPositionsEmpty) {
    Platform::Ecs::World world;
    const auto entity = world.NewEntity();
    const auto& screw = world.Add<Limb::Components::ScrewComponent>(entity);
    // An empty optional differs from a stored zero vector: it means no start position has been
    // recorded yet.
    EXPECT_FALSE(screw.StartPosition.has_value());
    EXPECT_FALSE(screw.ReturnToOriginal);
    // A fresh reference points at no object, so IsAlive has to be asked before it is used.
    EXPECT_FALSE(screw.Transform.IsAlive());
    const auto& driver = world.Add<Limb::Components::ScrewdriverComponent>(entity);
    EXPECT_FALSE(driver.StartPosition.has_value());
    EXPECT_FALSE(driver.Ready);
    const auto& hand = world.Add<Limb::Components::HandComponent>(entity);
    EXPECT_EQ(hand.HandIndex, 0);
    EXPECT_FALSE(hand.Attached);
    EXPECT_EQ(hand.Speed, 0.0f);
}

TEST_F(LimbRecordsTest, TheSparePartStartStateClearsTheHandsAttachedFlag) {
    GameObject& point = GameObject::Create("TrayPoint");
    GameObject& spare = GameObject::Create("Spare");
    auto& box = Box(spare, glm::vec3(0.3f));

    Limb::Components::HandComponent hand{};
    // Both fields start away from their defaults, so the test can tell a cleared field from an
    // untouched one: Attached must go from true to false, while the 4 must survive.
    hand.Attached = true;
    hand.HandIndex = 4;
    Operation::InitSparePart(hand, spare.transform(), &box, point.transform());
    EXPECT_FALSE(hand.Attached);
    EXPECT_EQ(hand.HandIndex, 4) << "the tray sets the index itself";
    // The current and the start parent are both the tray point. With ToParentTransform set as
    // well, the part begins with its tray place as the parent to go to.
    EXPECT_EQ(hand.CurrentParentTransform.Get(), &point.transform());
    EXPECT_EQ(hand.StartParentTransform.Get(), &point.transform());
    EXPECT_TRUE(hand.ToParentTransform);
    // The record was value-initialised, so its speed was 0 before the call; the rest speed can
    // only come from InitSparePart.
    EXPECT_EQ(hand.Speed, Operation::SparePart::RestSpeed);
}

}  // namespace
}  // namespace OperationTest
