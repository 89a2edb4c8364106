// Steady-state frames must not touch the heap. This program replaces the global
// operator new so that a test can count what a stretch of frames allocates.

#include "platform/ecs/Systems.h"
#include "platform/ecs/World.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> allocations{0};
}

// None of these is inlined, so that the compiler never pairs a new-expression with a
// bare free() and warns about a mismatch.
[[gnu::noinline]] void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* memory) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace Platform::Ecs {
namespace {

struct Body {
    float Position[3];
    float Velocity[3];
};
struct Glide {
    float Target[3];
    float Speed;
};
struct TurnEvent {};
struct DoneEvent {};

class MoveSystem : public System {
public:
    void Init() override { _bodies = GetWorld().Filter<Body>(); }
    void Run() override {
        for (auto [entity, body] : _bodies) {
            for (int axis = 0; axis < 3; ++axis) body.Position[axis] += body.Velocity[axis] * 0.016f;
        }
    }

private:
    Filter<Body> _bodies;
};

class GlideSystem : public System {
public:
    void Init() override {
        _gliding = GetWorld().Filter<Body, Glide>();
        _done = GetWorld().Filter<DoneEvent>();
    }
    void Run() override {
        if (!_done.IsEmpty()) return;
        for (auto [entity, body, glide] : _gliding) {
            for (int axis = 0; axis < 3; ++axis) {
                body.Position[axis] += (glide.Target[axis] - body.Position[axis]) * glide.Speed;
            }
        }
    }

private:
    Filter<Body, Glide> _gliding;
    Filter<DoneEvent> _done;
};

// A transient marker made and destroyed every frame, like the patient's turning marker.
class TurnSystem : public System {
public:
    void Init() override { _turns = GetWorld().Filter<TurnEvent>(); }
    void Run() override {
        if (_turns.IsEmpty()) {
            GetWorld().Add<TurnEvent>(GetWorld().NewEntity());
        } else {
            for (auto [entity, turn] : _turns) GetWorld().Destroy(entity);
        }
    }

private:
    Filter<TurnEvent> _turns;
};

TEST(EcsSteadyState, RunningThePipelineAllocatesNothing) {
    World world;
    for (int i = 0; i < 200; ++i) {
        Entity entity = world.NewEntity();
        world.Add<Body>(entity).Velocity[0] = 1.0f;
        if (i % 3 == 0) world.Add<Glide>(entity).Speed = 0.1f;
    }
    Systems systems(world);
    for (int i = 0; i < 5; ++i) {
        systems.Add<MoveSystem>();
        systems.Add<GlideSystem>();
        systems.Add<TurnSystem>();
    }
    systems.Init();
    for (int frame = 0; frame < 10; ++frame) systems.Run();  // warm up

    long before = allocations.load();
    for (int frame = 0; frame < 1000; ++frame) systems.Run();
    EXPECT_EQ(allocations.load() - before, 0);
    EXPECT_EQ(world.Filter<Body>().Count(), 200u);
}

TEST(EcsSteadyState, CounterSeesAllocations) {
    long before = allocations.load();
    void* memory = ::operator new(16);  // a direct call, which the compiler may not elide
    EXPECT_EQ(allocations.load() - before, 1);
    ::operator delete(memory);
}

}  // namespace
}  // namespace Platform::Ecs
