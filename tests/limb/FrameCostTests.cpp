// What one steady frame of the limb scene costs: heap allocations (none wanted)
// and time against the 16.67 ms budget of 60 Hz, with every system and the
// physics of the old hand (its bodies, spring and fixed joints, capsules) at work.
// This program counts every allocation through the allocation counter.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "tests/limb/LimbSceneFixture.h"
#include "tests/support/AllocationCounter.h"

namespace LimbTest {
namespace {

class LimbFrameCost : public LimbSceneFixture {
protected:
    static constexpr int Window = 120;

    // Allocations and mean milliseconds over `frames` frames.
    std::pair<long, double> Measure(int frames) {
        const TestSupport::CountAllocations allocations;
        const auto start = std::chrono::steady_clock::now();
        Frames(frames);
        const auto elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start);
        return {allocations.Count(), elapsed.count() / frames};
    }
    void Report(const char* phase, std::pair<long, double> cost) {
        std::printf(
            "[ cost     ] limb scene, %s: %.4f ms per frame (%.2f%% of 16.67 ms), %ld allocations in %d frames\n",
            phase, cost.second, 100.0 * cost.second / (1000.0 / 60.0), cost.first, Window);
        RecordProperty(std::string(phase) + "_ms", std::to_string(cost.second));
    }
};

// Steady: no phase change, no new sound, no new routine. The breath clip is long so
// no breath starts inside the window.
TEST_F(LimbFrameCost, SteadyFramesAllocateNothingWhilePullingAndWhileScrewing) {
    StartScene({.tutorial = false, .breathSeconds = 30.0f});
    Seconds(1.0f);
    // The old hand grabbed and held stretched short of the limit: the spring, the
    // force every physics step and the ray casts all at work. (The tutorial's hints
    // start a routine per swipe and, while the screw is driven, one per frame.)
    GrabOldHand();
    Pointer(true, OnBoard(1.0f, 0.0f));
    Seconds(2.5f);  // the swipe hint settles into its repeat
    const auto pulling = Measure(Window);
    Report("pulling the old hand", pulling);
    EXPECT_EQ(pulling.first, 0);
    EXPECT_EQ(Count<DetachedEvent>(), 0u);
}

TEST_F(LimbFrameCost, SteadyScrewingFramesAllocateNothing) {
    StartScene({.breathSeconds = 30.0f});
    ReadyToScrew();
    Pointer(true, OnBoard(0.0f, -1.0f));
    Frames(2);
    const auto screwing = Measure(Window);  // two of the three seconds of turning
    Report("driving the screw, held", screwing);
    EXPECT_EQ(screwing.first, 0);
    EXPECT_EQ(Count<CompletedEvent>(), 0u);
}

}  // namespace
}  // namespace LimbTest
