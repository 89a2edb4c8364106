// The office's records as the systems see them: fresh ones are all zero.

#include <gtest/gtest.h>

#include "office/Components/CameraPositionEvent.h"
#include "office/Components/ReadyToAnimateEvent.h"
#include "platform/ecs/World.h"
#include "tests/operation/OperationFixture.h"

namespace OperationTest {
namespace {

class OfficeRecordsTest : public OperationFixture {};

TEST_F(OfficeRecordsTest, FreshRecordsAreAllZero) {
    Platform::Ecs::World world;
    const auto entity = world.NewEntity();
    const auto& flight = world.Add<Office::Components::CameraPositionEvent>(entity);
    EXPECT_EQ(flight.CameraPosition, glm::vec3(0.0f));
    EXPECT_EQ(flight.CameraRotation, glm::vec3(0.0f));
    EXPECT_FALSE(world.Add<Office::Components::ReadyToAnimateEvent>(entity).ShowGameObject.IsAlive());
}

}  // namespace
}  // namespace OperationTest
