// The trepanation's records as the systems see them: a fresh item is all zero,
// and the spare-part family's start state reaches the item's in-socket flag.

#include <gtest/gtest.h>

#include "operation/components/SparePart.h"
#include "platform/ecs/World.h"
#include "tests/operation/OperationFixture.h"
#include "trepanation/Components/ItemComponent.h"

namespace OperationTest {
namespace {

class TrepanationRecordsTest : public OperationFixture {};

TEST_F(TrepanationRecordsTest, AFreshItemIsAllZero) {
    Platform::Ecs::World world;
    const auto entity = world.NewEntity();
    const auto& item = world.Add<Trepanation::Components::ItemComponent>(entity);
    EXPECT_FALSE(item.ToParentTransform);
    EXPECT_EQ(item.NewPosition, glm::vec3(0.0f));
}

TEST_F(TrepanationRecordsTest, TheSparePartStartStateReachesTheItemsAttachedFlag) {
    GameObject& point = GameObject::Create("TrayPoint");
    GameObject& spare = GameObject::Create("Spare");
    auto& box = Box(spare, glm::vec3(0.3f));

    Trepanation::Components::ItemComponent item{};
    item.Attached = true;
    item.StartMovePosition = glm::vec3(1.0f);
    Operation::InitSparePart(item, spare.transform(), &box, point.transform());
    EXPECT_FALSE(item.Attached);
    EXPECT_EQ(item.StartMovePosition, glm::vec3(0.0f));
    EXPECT_EQ(item.Collider.Get(), &box);
    Operation::InSocket(item) = true;
    EXPECT_TRUE(item.Attached);
}

}  // namespace
}  // namespace OperationTest
