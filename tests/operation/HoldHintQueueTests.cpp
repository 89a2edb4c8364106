// The hold hint's queue against what it replaces: one routine per request that
// waits a second of scaled time and then presses. Both run on the real frame
// loop, asked in the same frames (with pauses and uneven frame times in
// between), and must press in the same frames; the queue allocates nothing.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "operation/hud/HoldHintQueue.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Behaviour.h"
#include "tests/operation/OperationFixture.h"
#include "tests/support/AllocationCounter.h"

namespace OperationTest {
namespace {

constexpr float Delay = 1.0f;

// Asks for a press in every frame `asking` allows, once by a routine of its own
// and once through the queue, and notes the frames in which each pressed.
class Presser final : public Platform::Cloneable<Presser, Platform::Behaviour> {
public:
    bool asking = true;
    std::set<std::int64_t> byRoutines;
    std::set<std::int64_t> byQueue;

    void Update() override {
        if (!asking) return;
        StartRoutine("old", PressAfter());
        queue.Add(Delay, Platform::Time::FrameCount());
        if (!IsRoutineRunning("queue")) StartRoutine("queue", CountDown());
    }

    Operation::HoldHintQueue queue;

private:
    Platform::Routine PressAfter() {
        co_await Platform::WaitSeconds{Delay};
        byRoutines.insert(Platform::Time::FrameCount());
    }
    Platform::Routine CountDown() {
        for (;;) {
            co_await Platform::NextFrame{};
            if (queue.Step(Platform::Time::DeltaTime(), Platform::Time::FrameCount()))
                byQueue.insert(Platform::Time::FrameCount());
        }
    }
};

class HoldHintQueueTest : public OperationFixture {};

TEST_F(HoldHintQueueTest, PressesInTheFramesAPressAfterRoutinePerRequestWould) {
    Presser& presser = GameObject::Create("Presser").AddComponent<Presser>();
    Frames(40);
    Platform::Time::SetTimeScale(0.0f);  // paused: nothing counts down
    Frames(10);
    Platform::Time::SetTimeScale(1.0f);
    for (int i = 0; i < 30; ++i) Frames(1, i % 3 == 0 ? 0.05f : 1.0f / 90.0f);
    presser.asking = false;
    Frames(90);  // the last requests fall due a second after they were made
    ASSERT_FALSE(presser.byRoutines.empty());
    EXPECT_EQ(presser.byQueue, presser.byRoutines);
    EXPECT_EQ(presser.queue.Pending(), 0u);
}

TEST_F(HoldHintQueueTest, AskedEveryFrameItAllocatesNothing) {
    Operation::HoldHintQueue queue;
    const TestSupport::CountAllocations allocations;
    int due = 0;
    for (std::int64_t frame = 1; frame <= 600; ++frame) {
        queue.Add(Delay, frame);
        due += queue.Step(1.0f / 60.0f, frame);
    }
    EXPECT_EQ(allocations.Count(), 0);
    EXPECT_GE(due, 530) << "a press every frame from a second on";
    EXPECT_LE(queue.Pending(), 61u);
}

}  // namespace
}  // namespace OperationTest
