// Driving the screw in: the screwdriver's arrival, the progress rules of a hold,
// a release and a new hold, completion, and the return home.

#include <gtest/gtest.h>

#include "limb/Systems/ScrewdriverSystem.h"
#include "limb/Systems/SpinSystem.h"
#include "tests/limb/LimbSceneFixture.h"

namespace LimbTest {
namespace {

using Limb::Systems::SpinSystem;

class ScrewTest : public LimbSceneFixture {
protected:
    SpinSystem& Spin() { return System<SpinSystem>(); }
    ScrewdriverComponent& Driver() { return First<ScrewdriverComponent>(); }
    ScrewComponent& Screw() { return First<ScrewComponent>(); }
    Platform::Transform& DriverTransform() { return Must(Driver().Transform); }
    Platform::Transform& ScrewTransform() { return Must(Screw().Transform); }
    void Hold(int frames) {
        Pointer(true, OnBoard(0.0f, -1.0f));
        Frames(frames);
    }
    void Up(int frames) {
        Pointer(false, OnBoard(0.0f, -1.0f));
        Frames(frames);
    }
};

TEST_F(ScrewTest, ToolsWaitUntilTheHandIsConfirmedThenGlideToTheirPoints) {
    StartScene();
    Seconds(1.0f);
    EXPECT_EQ(ScrewTransform().Position(), limbData->screwPosition);
    EXPECT_EQ(DriverTransform().Position(), limbData->screwdriverPosition);
    EXPECT_FALSE(Driver().Ready);
    ReadyToScrew();
    EXPECT_LT(glm::distance(ScrewTransform().Position(), ToolPoint), 1e-3f);
    EXPECT_LT(glm::distance(DriverTransform().Forward(), glm::vec3(0.0f, 1.0f, 0.0f)), 1e-4f)
        << "the tools take their point's rotation: forward is up, out of the wrist";
    EXPECT_TRUE(Driver().Ready);
    EXPECT_TRUE(Screw().ReturnToOriginal);
}

// Ready is judged on where the screwdriver stood before the frame's step: a step
// that ends within 0.01 does not count until the next frame, and exactly 0.01 never.
TEST_F(ScrewTest, TheScrewdriverArrivesOnTheFrameAfterItBeganWithinTolerance) {
    StartScene();
    Mark<DetachedEvent>();
    Mark<HandSelectedEvent>();
    Frames();
    const glm::vec3 point = Must(Points().screwdriverPoint).Position();
    // Exactly 0.01 away on x (the point sits at x = 0, so the difference is exact).
    ASSERT_EQ(point.x, 0.0f);
    DriverTransform().SetPosition(point + glm::vec3(0.01f, 0.0f, 0.0f));
    Frames();
    EXPECT_FALSE(Driver().Ready) << "0.01 on one axis is not within tolerance";
    EXPECT_LT(DriverTransform().Position().x, 0.01f) << "yet the step ended inside it";
    Frames();
    EXPECT_TRUE(Driver().Ready);
    // The spin latches it a frame later still.
    EXPECT_TRUE(Spin().ScrewdriverReady());
}

TEST_F(ScrewTest, HoldReleaseAndHoldAgainFollowTheProgressRules) {
    StartScene();
    ReadyToScrew();
    ASSERT_TRUE(Spin().ScrewdriverReady());
    EXPECT_TRUE(Must(hud->barParent).ActiveInHierarchy()) << "the bar shows once the screwdriver is ready";
    const glm::quat screwSpin = Must(Must(Screw().ScrewUc).spinTransform).LocalRotation();
    const glm::quat driverSpin = Must(Must(Driver().ScrewdriverUc).spinTransform).LocalRotation();

    // Equal progress (both 0): nothing turns, the screwdriver moves first at 2 per second.
    Hold(1);
    EXPECT_FALSE(Spin().Turning());
    EXPECT_NEAR(Spin().ScrewdriverProgress(), 2.0f * FrameTime, 1e-6f);
    EXPECT_EQ(Spin().ScrewProgress(), 0.0f);
    EXPECT_EQ(Must(Must(Screw().ScrewUc).spinTransform).LocalRotation(), screwSpin);
    EXPECT_EQ(Must(Must(Driver().ScrewdriverUc).spinTransform).LocalRotation(), driverSpin);
    const glm::vec3 screwStart = *Screw().StartPosition;
    EXPECT_FALSE(Screw().ReturnToOriginal) << "the spin takes the screw over";

    // Ahead: both turn and advance together at 1/3 per second; the bar follows the screw.
    Hold(120);
    EXPECT_TRUE(Spin().Turning());
    EXPECT_NEAR(Spin().ScrewProgress(), 120.0f * FrameTime / 3.0f, 1e-4f);
    EXPECT_NEAR(Spin().ScrewdriverProgress() - Spin().ScrewProgress(), 2.0f * FrameTime, 1e-4f);
    EXPECT_NEAR(Must(hud->barForeground).fillAmount(), Spin().ScrewProgress(), 1e-6f);
    EXPECT_NE(Must(Must(Screw().ScrewUc).spinTransform).LocalRotation(), screwSpin);
    // Along the reverse of the forward axis (into the wrist), by the screw's share of spinDistance.
    EXPECT_NEAR(ScrewTransform().Position().y, screwStart.y - SpinDistance * Spin().ScrewProgress(), 1e-4f);

    // Released: the screwdriver backs off at 1 per second, the screw and the bar stay.
    const float screw = Spin().ScrewProgress();
    const float driver = Spin().ScrewdriverProgress();
    const glm::vec3 screwAt = ScrewTransform().Position();
    Up(30);
    EXPECT_NEAR(Spin().ScrewdriverProgress(), driver - 30.0f * FrameTime, 1e-4f);
    EXPECT_EQ(Spin().ScrewProgress(), screw);
    EXPECT_EQ(ScrewTransform().Position(), screwAt);
    EXPECT_NEAR(Must(hud->barForeground).fillAmount(), screw, 1e-6f);

    // Held again: the bar does not move until the screwdriver has caught up at 2 per second.
    const float behind = Spin().ScrewProgress() - Spin().ScrewdriverProgress();
    const int catchUp = static_cast<int>(behind / (2.0f * FrameTime));
    Hold(catchUp);
    EXPECT_EQ(Spin().ScrewProgress(), screw);
    Hold(3);
    EXPECT_GT(Spin().ScrewProgress(), screw);
}

TEST_F(ScrewTest, AHoldOfAboutThreeSecondsCompletesOnceAndTheScrewdriverGoesHome) {
    StartScene();
    ReadyToScrew();
    int frames = 0;
    while (Count<CompletedEvent>() == 0 && frames < 400) {
        Hold(1);
        ++frames;
    }
    ASSERT_EQ(Count<CompletedEvent>(), 1u);
    EXPECT_GE(frames, 180);  // 1 / (1/3 per second) = 3 s, plus the catch-up frame
    EXPECT_LE(frames, 183);
    EXPECT_TRUE(Must(First<ZombieComponent>().Animator).GetBool("End"));

    Hold(120);  // holding on does nothing more
    EXPECT_EQ(Count<CompletedEvent>(), 1u);
    EXPECT_EQ(PlayedCount("win"), 1);
    EXPECT_FALSE(Must(hud->barParent).ActiveInHierarchy());
    EXPECT_FALSE(sound->Screwdriver().Run());
    EXPECT_LT(glm::distance(DriverTransform().Position(), limbData->screwdriverPosition), 1e-3f);
    EXPECT_LT(ScrewTransform().Position().y, ToolPoint.y - SpinDistance * 0.99f) << "the screw stays driven in";
    EXPECT_TRUE(Must(hud->finishScreenParent).ActiveInHierarchy());
}

TEST_F(ScrewTest, GoingHomeWithoutARecordedStartIsAnError) {
    StartScene();
    Mark<DetachedEvent>();
    Mark<HandSelectedEvent>();
    Mark<CompletedEvent>();
    ErrorCapture errors;
    Frames();
    EXPECT_TRUE(errors.Has("Start position = null"));
    EXPECT_EQ(DriverTransform().Position(), limbData->screwdriverPosition) << "the screwdriver does not move";
}

}  // namespace
}  // namespace LimbTest
