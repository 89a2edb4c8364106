// What one steady frame of the trepanation scene costs: heap allocations (none
// wanted) and time against the 16.67 ms budget of 60 Hz, with all systems and
// physics. This program counts every allocation through the allocation counter.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "tests/support/AllocationCounter.h"
#include "tests/trepanation/TrepanationSceneFixture.h"

namespace TrepanationTest {
namespace {

class TrepanationFrameCost : public TrepanationSceneFixture {
protected:
    static constexpr int Window = 120;
    // Allocations and mean milliseconds over the window.
    std::pair<long, double> Measure() {
        const TestSupport::CountAllocations allocations;
        const auto start = std::chrono::steady_clock::now();
        Frames(Window);
        const auto elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start);
        return {allocations.Count(), elapsed.count() / Window};
    }
    void Report(const std::string& phase, std::pair<long, double> cost) {
        std::printf("[ cost     ] trepanation scene, %s: %.4f ms per frame (%.2f%% of 16.67 ms), %ld allocations in %d "
                    "frames\n",
                    phase.c_str(), cost.second, 100.0 * cost.second / (1000.0 / 60.0), cost.first, Window);
        RecordProperty(phase + "_ms", std::to_string(cost.second));
    }
};

// Steady: no phase change, no new sound, no new object. The breath clip is long so
// no breath starts inside a window; the pointer works the whole time.
TEST_F(TrepanationFrameCost, SteadyFramesAllocateNothingInEachWorkingPhase) {
    StartScene({.tutorial = true, .rotateSpeed = 1.0f, .breathSeconds = 30.0f});  // slow: the grinding lasts
    Seconds(1.5f);
    const auto hovering = Measure();
    Report("grinder hovering", hovering);
    EXPECT_EQ(hovering.first, 0);

    Pointer(true, Anywhere);
    Seconds(1.0f);
    const auto grinding = Measure();
    Report("grinding, the patient turning", grinding);
    EXPECT_EQ(grinding.first, 0);
    Pointer(false, Anywhere);
    Frames();

    OpenSkull(1.0f);
    TakeBrainOut(2.0f);
    DropIntoHead(0, 2.0f);
    const auto inserting = Measure();
    Report("inserting, an item seated", inserting);
    EXPECT_EQ(inserting.first, 0);

    ASSERT_TRUE(Must(hud->chooseThisButton).Click());
    Seconds(2.0f);
    const auto stapling = Measure();
    Report("stapling, the stapler hovering", stapling);
    EXPECT_EQ(stapling.first, 0);
}

}  // namespace
}  // namespace TrepanationTest
