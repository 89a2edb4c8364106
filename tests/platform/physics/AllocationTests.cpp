// A steady-state physics step must not touch the heap. This program links the
// allocation counter so that a test can count what a stretch of steps allocates.

#include "tests/platform/physics/PhysicsFixture.h"
#include "tests/support/AllocationCounter.h"

namespace PhysicsTest {
namespace {

class PhysicsAllocation : public PhysicsFixture {};

TEST_F(PhysicsAllocation, SteadyStepsWithContactsJointsTriggersAndRaysAllocateNothing) {
    Floor();
    for (int i = 0; i < 10; ++i) {
        GameObject& crate = Object("crate", {static_cast<float>(i) - 5.0f, 0.5f + 0.2f * static_cast<float>(i), 0.0f});
        AddBox(crate);
        AddBody(crate);
    }
    GameObject& zone = Object("zone", {0.0f, 0.5f, 0.0f});
    AddBox(zone, {4.0f, 2.0f, 4.0f}, true);
    TriggerLog& log = zone.AddComponent<TriggerLog>();
    log.events.reserve(4096);
    GameObject& hand = Object("hand", {0.0f, 4.0f, 3.0f});
    AddBox(hand, glm::vec3(0.3f));
    Rigidbody& handBody = AddBody(hand);
    hand.AddComponent<SpringJoint>().SetSpring(50.0f);
    GameObject& link = Object("link", {2.0f, 4.0f, 3.0f});
    AddBox(link, glm::vec3(0.3f));
    AddBody(link).gameObject().AddComponent<FixedJoint>();
    Steps(50);

    const TestSupport::CountAllocations allocations;
    RaycastHit hit;
    for (int i = 0; i < 100; ++i) {
        handBody.AddForce({1.0f, 0.0f, 0.0f});
        Steps(1);
        world.Raycast(RayFrom({0.0f, 10.0f, 0.0f}, {0, -1, 0}), 20.0f, hit);
    }
    EXPECT_EQ(allocations.Count(), 0);
    EXPECT_GT(log.Count("Stay"), 100) << "the triggers were busy";
}

}  // namespace
}  // namespace PhysicsTest
