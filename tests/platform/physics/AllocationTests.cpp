// A steady-state physics step must not touch the heap. This program replaces the
// global operator new so that a test can count what a stretch of steps allocates.

#include <atomic>
#include <cstdlib>
#include <new>

#include "tests/platform/physics/PhysicsFixture.h"

namespace {
std::atomic<long> allocations{0};
}

[[gnu::noinline]] void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) { return ::operator new(size); }
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
[[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return ::operator new(size, tag);
}
[[gnu::noinline]] void operator delete(void* memory) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete[](void* memory) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }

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

    const long before = allocations.load();
    RaycastHit hit;
    for (int i = 0; i < 100; ++i) {
        handBody.AddForce({1.0f, 0.0f, 0.0f});
        Steps(1);
        world.Raycast(RayFrom({0.0f, 10.0f, 0.0f}, {0, -1, 0}), 20.0f, hit);
    }
    EXPECT_EQ(allocations.load() - before, 0);
    EXPECT_GT(log.Count("Stay"), 100) << "the triggers were busy";
}

}  // namespace
}  // namespace PhysicsTest
