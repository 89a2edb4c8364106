// What one steady frame of the teeth scene costs: heap allocations (none wanted)
// and time against the 16.67 ms budget of 60 Hz. This program counts every
// allocation through the allocation counter.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "tests/support/AllocationCounter.h"
#include "tests/teeth/TeethSceneFixture.h"

namespace TeethTest {
namespace {

class TeethFrameCost : public TeethSceneFixture {
protected:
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
            "[ cost     ] teeth scene, %s: %.4f ms per frame (%.2f%% of 16.67 ms), %ld allocations in 120 frames\n",
            phase, cost.second, 100.0 * cost.second / (1000.0 / 60.0), cost.first);
        RecordProperty(std::string(phase) + "_ms", std::to_string(cost.second));
    }
};

// Steady: no phase change, no new sound, no new routine. The breath clip is long so
// no breath starts inside the window; the pointer rests over the patient, so the
// eyes, the picker's rays and the HUD's hit test all do their work.
TEST_F(TeethFrameCost, SteadyFramesAllocateNothingInEitherWorkingPhase) {
    StartScene({.tutorial = true, .breathSeconds = 30.0f});
    Pointer(false, MouthPoint(0.1f));
    Seconds(1.5f);
    const auto knocking = Measure(120);
    Report("knocking out, tutorial tap hint", knocking);
    EXPECT_EQ(knocking.first, 0);

    OpenInsertPhase(3.0f);
    DropIntoMouth(0, 2.0f);  // seated, the choose button up, the hints ended
    const auto inserting = Measure(120);
    Report("inserting, a set seated", inserting);
    EXPECT_EQ(inserting.first, 0);
}

}  // namespace
}  // namespace TeethTest
