// The runtime's stage clock: time lands in the stage and module that spent it,
// and only while measuring.

#include <chrono>
#include <thread>

#include "platform/scene/FrameStageTimes.h"
#include "tests/platform/core/CoreTestSupport.h"

namespace CoreTest {
namespace {

class SlowFixedStep : public RuntimeModule {
public:
    void FixedStep(float) override { std::this_thread::sleep_for(std::chrono::milliseconds(2)); }
};

TEST_F(CoreFixture, StageClockPutsTimeWhereItWasSpent) {
    runtime.AddModule<SlowFixedStep>();
    Probe& probe = NewProbe("slow");
    probe.onUpdate = [](Probe&) { std::this_thread::sleep_for(std::chrono::milliseconds(1)); };
    FrameStageTimes stages;
    Frames(1);  // not measured
    runtime.MeasureStages(&stages);
    Frames(3, Runtime::FixedDeltaTime);  // one fixed step a frame
    runtime.MeasureStages(nullptr);
    Frames(2, Runtime::FixedDeltaTime);

    EXPECT_EQ(stages.Frames, 3);
    ASSERT_EQ(stages.ModuleSeconds.size(), 1u);
    EXPECT_GE(stages.ModuleSeconds[0], 0.006);
    EXPECT_GE(stages.Seconds[FrameStageTimes::FixedModules], 0.006);
    EXPECT_LT(stages.Seconds[FrameStageTimes::FixedModules], stages.ModuleSeconds[0] + 0.002);
    EXPECT_GE(stages.Seconds[FrameStageTimes::Update], 0.003);
    EXPECT_LT(stages.Seconds[FrameStageTimes::FixedBehaviours], 0.001);
}

}  // namespace
}  // namespace CoreTest
