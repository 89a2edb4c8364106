// The auto quality: how it steps between levels as frames get slower or faster.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/render/QualityGovernor.h"

namespace Platform {
namespace {

constexpr float Frame = 1.0f / 60.0f;

// Feeds `frames` frames of `ms` each; returns the level after them.
RenderQuality Feed(QualityGovernor& governor, float ms, int frames) {
    for (int i = 0; i < frames; ++i) governor.Observe(ms, Frame);
    return governor.Level();
}

// How many frames of `ms` it takes to leave the current level (or `limit` when it does not).
int FramesToChange(QualityGovernor& governor, float ms, int limit = 10000) {
    const RenderQuality start = governor.Level();
    for (int i = 1; i <= limit; ++i)
        if (governor.Observe(ms, Frame) != start) return i;
    return limit;
}

TEST(QualityGovernor, SlowFramesStepDownOneLevelAtATimeToTheLowest) {
    QualityGovernor governor(RenderQuality::High);
    const float target = governor.tuning().TargetMilliseconds;
    EXPECT_EQ(Feed(governor, target * 1.3f, 100), RenderQuality::Low);
    // Over the target but not twice: decided on full stretches, after the settling frames.
    QualityGovernor fresh(RenderQuality::High);
    const QualityGovernor::Tuning& t = fresh.tuning();
    EXPECT_EQ(FramesToChange(fresh, target * 1.3f), t.SettleFrames + t.MeasureFrames);
    EXPECT_EQ(fresh.Level(), RenderQuality::Medium);
    ASSERT_TRUE(fresh.LastMedian().has_value());
    EXPECT_FLOAT_EQ(*fresh.LastMedian(), target * 1.3f);
    // Low is as far as it goes.
    EXPECT_EQ(Feed(governor, target * 5.0f, 500), RenderQuality::Low);
}

TEST(QualityGovernor, FarTooSlowFramesDecideEarly) {
    QualityGovernor governor(RenderQuality::High);
    const QualityGovernor::Tuning& t = governor.tuning();
    EXPECT_EQ(FramesToChange(governor, t.TargetMilliseconds * 3.0f), t.SettleFrames + t.QuickFrames);
}

// Frames so slow that the level below would miss the target too skip it.
TEST(QualityGovernor, FramesTooSlowForTheNextLevelDownSkipIt) {
    struct Case {
        RenderQuality Start;
        float TimesTarget;
        RenderQuality After;  // after the first decision
    };
    const float share = QualityGovernor::Tuning{}.NextLevelShare;
    const Case cases[] = {
        {RenderQuality::High, 1.3f, RenderQuality::Medium},
        {RenderQuality::High, 0.95f / share, RenderQuality::Medium},  // the next level would just fit
        {RenderQuality::High, 1.05f / share, RenderQuality::Low},
        {RenderQuality::High, 3.0f, RenderQuality::Low},
        {RenderQuality::Medium, 3.0f, RenderQuality::Low},
    };
    for (const Case& c : cases) {
        QualityGovernor governor(c.Start);
        FramesToChange(governor, governor.tuning().TargetMilliseconds * c.TimesTarget);
        EXPECT_EQ(governor.Level(), c.After) << QualityName(c.Start) << " at " << c.TimesTarget << " times the target";
    }
    // The skipped level is not barred: roomy frames at low step up to it.
    QualityGovernor governor(RenderQuality::High);
    const QualityGovernor::Tuning& t = governor.tuning();
    FramesToChange(governor, t.TargetMilliseconds * 3.0f);
    ASSERT_EQ(governor.Level(), RenderQuality::Low);
    FramesToChange(governor, t.TargetMilliseconds * t.UpShare * 0.5f, 1000);
    EXPECT_EQ(governor.Level(), RenderQuality::Medium);
}

// The settling frames after a start or a change are not counted (shader
// compiles make them slow), and a single spike in a stretch does not move the median.
TEST(QualityGovernor, SettlingFramesAndSpikesAreIgnored) {
    QualityGovernor governor(RenderQuality::High);
    const QualityGovernor::Tuning& t = governor.tuning();
    const float fine = t.TargetMilliseconds * 0.8f;
    Feed(governor, 500.0f, t.SettleFrames);
    EXPECT_EQ(governor.Level(), RenderQuality::High);
    for (int i = 0; i < 10 * t.MeasureFrames; ++i) governor.Observe(i % t.MeasureFrames == 3 ? 400.0f : fine, Frame);
    EXPECT_EQ(governor.Level(), RenderQuality::High);
    // Nonsense measurements are dropped, not counted.
    for (float bad : {-1.0f, std::numeric_limits<float>::infinity(), std::nanf("")})
        EXPECT_EQ(Feed(governor, bad, 100), RenderQuality::High);
}

TEST(QualityGovernor, RoomyFramesStepUpAfterAWhile) {
    QualityGovernor governor(RenderQuality::Low);
    const QualityGovernor::Tuning& t = governor.tuning();
    const float roomy = t.TargetMilliseconds * t.UpShare * 0.5f;
    const int frames = FramesToChange(governor, roomy);
    EXPECT_EQ(governor.Level(), RenderQuality::Medium);
    // Not before UpAfterSeconds of roomy frames (counted in whole stretches).
    EXPECT_GE(static_cast<float>(frames - t.SettleFrames) * Frame, t.UpAfterSeconds);
    EXPECT_LT(static_cast<float>(frames - t.SettleFrames) * Frame,
              t.UpAfterSeconds + static_cast<float>(t.MeasureFrames) * Frame * 1.5f);
    EXPECT_EQ(Feed(governor, roomy, 2000), RenderQuality::High);
    // Frames that fit but leave little room keep the level.
    QualityGovernor steady(RenderQuality::Medium);
    EXPECT_EQ(Feed(steady, t.TargetMilliseconds * 0.8f, 5000), RenderQuality::Medium);
}

// A machine at the edge: high is too slow, medium leaves room. Medium is kept,
// and high is tried again only after a pause that doubles each time it fails.
TEST(QualityGovernor, ALevelThatWasTooSlowIsRetriedLessAndLessOften) {
    QualityGovernor governor(RenderQuality::High);
    const QualityGovernor::Tuning& t = governor.tuning();
    const float tooSlow = t.TargetMilliseconds * 1.2f;
    const float roomy = t.TargetMilliseconds * t.UpShare * 0.5f;
    FramesToChange(governor, tooSlow);
    ASSERT_EQ(governor.Level(), RenderQuality::Medium);  // from here on medium's frames are roomy, high's are not
    float previousPause = 0.0f;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const float pause = static_cast<float>(FramesToChange(governor, roomy, 200000)) * Frame;
        ASSERT_EQ(governor.Level(), RenderQuality::High) << "attempt " << attempt;
        EXPECT_GE(pause, t.RetrySeconds * std::pow(2.0f, static_cast<float>(attempt)) - 0.5f) << "attempt " << attempt;
        EXPECT_GT(pause, previousPause);
        previousPause = pause;
        FramesToChange(governor, tooSlow);
        ASSERT_EQ(governor.Level(), RenderQuality::Medium);
    }
}

}  // namespace
}  // namespace Platform
