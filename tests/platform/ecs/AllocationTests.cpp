// Steady-state frames must not touch the heap. This program links the allocation
// counter so that a test can count what a stretch of frames allocates.

#include "platform/ecs/Systems.h"
#include "platform/ecs/World.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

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

    const TestSupport::CountAllocations allocations;
    for (int frame = 0; frame < 1000; ++frame) systems.Run();
    EXPECT_EQ(allocations.Count(), 0);
    EXPECT_EQ(world.Filter<Body>().Count(), 200u);
}

TEST(EcsSteadyState, CounterSeesAllocations) {
    const TestSupport::CountAllocations allocations;
    void* memory = ::operator new(16);  // a direct call, which the compiler may not elide
    EXPECT_EQ(allocations.Count(), 1);
    ::operator delete(memory);
}

}  // namespace
}  // namespace Platform::Ecs
