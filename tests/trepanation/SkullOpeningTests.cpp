// Opening the skull: the grinder's hold gesture and working band, the patient's
// turning and its completion, the skull cap lifting and closing with its sound,
// and the cap's error when it was never opened.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "operation/components/Markers.h"
#include "platform/haptics/Haptics.h"
#include "tests/trepanation/TrepanationSceneFixture.h"
#include "trepanation/Systems/CupOfHeadSystem.h"
#include "trepanation/Systems/GrinderToolSystem.h"
#include "trepanation/Systems/ZombieRotateSystem.h"

namespace TrepanationTest {
namespace {

using Trepanation::Systems::GrinderToolSystem;
using Trepanation::Systems::ZombieRotateSystem;

// Counts the continuous vibration requests that reach the device.
class CountingHaptics final : public Platform::HapticsOutput {
public:
    explicit CountingHaptics(int& continuous) : _continuous(continuous) {}
    void HeavyImpact() override {}
    void Continuous(float, float, float, Platform::HapticFallback) override { ++_continuous; }
    void Stop() override {}

private:
    // Refers to the test's own counter, since the object itself is handed over to Haptics; the
    // counter has to outlive the installed output.
    int& _continuous;
};

class SkullOpeningTest : public TrepanationSceneFixture {
protected:
    Platform::Transform& Grinder() { return Must(System<GrinderToolSystem>().Grinder()); }
    float GrinderX() { return Grinder().LocalEulerAngles().x; }
    bool Turning() { return Count<ZombieRotateEvent>() > 0; }
    float TurnedSoFar() { return System<ZombieRotateSystem>().RotateAngle(); }
    // Signed change of the patient's heading from `before`, in (-180, 180].
    float HeadingChange(float before) {
        // Both headings lie in [0, 360), so the raw difference stays within one turn and a single
        // fold is enough: from 359.5 to 1 gives -358.5, which becomes 1.5.
        float change = Heading() - before;
        if (change > 180.0f) change -= 360.0f;
        if (change <= -180.0f) change += 360.0f;
        return change;
    }
};

TEST_F(SkullOpeningTest, TheTurnStartsInTheFirstHeldFrameInTheBandAndAReleaseStopsItInTheSameFrame) {
    struct Case {
        const char* name;
        glm::vec3 useRotation;
        bool turns;
    } cases[] = {
        {"working pose at x 0: the band below 1", {0, 0, 0}, true},
        {"working pose at x 355: the band above 350", {355, 0, 0}, true},
        {"working pose at x 20: never in the band", {20, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh scene, because the angle turned so far and the markers would
        // otherwise carry over from the case before.
        TearDown();
        SetUp();
        StartScene({.grinderUseRotation = c.useRotation});
        Seconds(1.0f);  // the grinder hovers by the head
        ASSERT_NEAR(GrinderX(), 30.0f, 0.1f);

        Pointer(true, Anywhere);
        int firstTurn = -1;
        // Two seconds of frames at most, so the pose that never reaches the band ends the loop
        // with firstTurn still -1.
        for (int frame = 0; frame < 120 && firstTurn < 0; ++frame) {
            // Both values are read before the frame runs: the system tests the angle the grinder
            // had on entering the frame, so reading it afterwards would compare against an angle
            // already moved on.
            const float xBefore = GrinderX();
            const float heading = Heading();
            Frames();
            if (Turning()) {
                firstTurn = frame;
                EXPECT_TRUE(GrinderToolSystem::InWorkingBand(xBefore)) << "the angle read this frame, before the move";
                // With the default 90 degrees a second and 60 frames a second this is 1.5 degrees,
                // so the marker and the first step of the turn fall in the same frame.
                EXPECT_NEAR(HeadingChange(heading), options.rotateSpeed * FrameTime, 1e-3f) << "turned in that frame";
            } else {
                ASSERT_FALSE(GrinderToolSystem::InWorkingBand(xBefore)) << frame;
                ASSERT_NEAR(HeadingChange(heading), 0.0f, 1e-4f) << frame;
            }
        }
        if (!c.turns) {
            EXPECT_EQ(firstTurn, -1);
            EXPECT_EQ(TurnedSoFar(), 0.0f);
            continue;
        }
        // The swing from x 30 takes several frames; an earlier start would mean the turn began
        // without waiting for the band.
        ASSERT_GT(firstTurn, 5) << "the grinder swings into its working pose first";

        // Out of the band again while still held: the turning goes on until the release.
        data->grinderUseRotation = {40.0f, 0.0f, 0.0f};
        // The use rotation is read from the shared data while the scene runs, so the held grinder
        // now swings towards x 40. The band only decides when a turn starts, not whether it
        // continues.
        Seconds(0.5f);
        EXPECT_FALSE(GrinderToolSystem::InWorkingBand(GrinderX()));
        EXPECT_TRUE(Turning());
        const float heading = Heading();
        Frames();
        EXPECT_GT(HeadingChange(heading), 0.0f);

        Pointer(false, Anywhere);
        // Taken after the pointer goes up but before the frame that sees it, so the comparison
        // below covers the release frame itself.
        const float atRelease = Heading();
        Frames();
        EXPECT_FALSE(Turning()) << "the release removes the marker at once";
        EXPECT_NEAR(HeadingChange(atRelease), 0.0f, 1e-4f) << "and no turn in the release frame";
        Seconds(0.5f);
        EXPECT_NEAR(HeadingChange(atRelease), 0.0f, 1e-4f);
    }
}

// 96 degrees a second in frames of 1/64 s: 1.5 degrees a frame, every sum exact.
TEST_F(SkullOpeningTest, ThreeHoldsOf120DegreesLeaveTheSkullShutTheFramePast360OpensIt) {
    // A power of two, so 1.5 and its multiples are exact in a float and the totals below can be
    // compared with EXPECT_EQ.
    constexpr float Dt = 1.0f / 64.0f;
    StartScene({.rotateSpeed = 96.0f});
    Seconds(1.0f, Dt);
    // Holds until the patient has turned for `frames` frames, then lets go.
    auto holdTurning = [this](int frames) {
        Pointer(true, Anywhere);
        // Only frames that end with the turning marker present are counted; the frames in which
        // the grinder swings into the band are not. The guard ends the loop if the turning never
        // starts.
        for (int turned = 0, guard = 0; turned < frames && guard < 600; ++guard) {
            Frames(1, Dt);
            turned += Turning();
        }
        // The release frame adds no turn, so a hold contributes exactly `frames` times 1.5
        // degrees.
        Pointer(false, Anywhere);
        Frames(1, Dt);
        Seconds(0.5f, Dt);
    };
    for (int hold = 1; hold <= 3; ++hold) {
        holdTurning(80);
        // 80 frames of 1.5 degrees make 120 per hold; the total survives each release.
        EXPECT_EQ(TurnedSoFar(), 120.0f * static_cast<float>(hold)) << "holds add up";
        EXPECT_EQ(Count<ExtractionEvent>(), 0u) << "hold " << hold;
    }
    EXPECT_EQ(TurnedSoFar(), 360.0f);
    EXPECT_FLOAT_EQ(System<ZombieRotateSystem>().Progress(), 1.0f) << "exactly a full turn is not enough";

    // One more turning frame takes the total from 360 to 361.5, the first value strictly above a
    // full turn.
    holdTurning(1);
    EXPECT_EQ(Count<ExtractionEvent>(), 1u) << "the frame past 360 opens the skull";

    // From now on holding does nothing more to the grinder or the turning.
    const float heading = Heading();
    Pointer(true, Anywhere);
    Seconds(1.0f, Dt);
    // Still the total from the opening frame, although the pointer has been down for another
    // second.
    EXPECT_EQ(TurnedSoFar(), 361.5f);
    EXPECT_NEAR(HeadingChange(heading), 0.0f, 1e-4f);
    EXPECT_FALSE(sound->GrinderTool().Run());
    EXPECT_TRUE(Operation::Arrived(Grinder().Position(), data->grinderEndPosition));
    EXPECT_EQ(Count<ExtractionEvent>(), 1u);
}

TEST_F(SkullOpeningTest, WhileHeldTheGrinderWorksBuzzesAndVibratesAndOneStopFollowsTheRelease) {
    StartScene({.grinderUseRotation = {20, 0, 0}});  // no turning: the aimed point stays put
    Seconds(1.0f);
    const glm::vec3 hover = System<GrinderToolSystem>().NewPosition();
    EXPECT_TRUE(Operation::Arrived(Grinder().Position(), hover)) << "hovering off the aimed point";
    EXPECT_EQ(EventCount("haptic", "stop"), 0) << "nothing to stop before the first hold";

    int renewals = 0;
    Platform::Haptics::SetOutput(std::make_unique<CountingHaptics>(renewals));
    Pointer(true, Anywhere);
    Seconds(0.5f);
    EXPECT_TRUE(sound->GrinderTool().Run());
    // Half a second is 30 frames. The output receives every renewal, while the event log checked
    // next records only the start of the vibration.
    EXPECT_EQ(renewals, 30) << "renewed every held frame";
    EXPECT_EQ(EventCount("haptic", "continuous"), 1) << "one vibration for the hold";
    const glm::vec3 working = System<GrinderToolSystem>().NewPosition();
    // The z shift goes from -0.3 when hovering to -0.05 in use, hence 0.25 towards the head.
    EXPECT_NEAR(working.z, hover.z + 0.25f, 1e-4f) << "the working offset puts it against the skull";
    EXPECT_TRUE(Operation::Arrived(Grinder().Position(), working, 0.02f));

    Pointer(false, Anywhere);
    Seconds(0.5f);
    EXPECT_FALSE(sound->GrinderTool().Run());
    EXPECT_EQ(EventCount("haptic", "stop"), 1);
    EXPECT_EQ(EventCount("haptic", "continuous"), 1);
    // Takes the counting output out before `renewals`, which it refers to, goes out of scope.
    Platform::Haptics::SetOutput(nullptr);
}

TEST_F(SkullOpeningTest, AHeadOutOfReachLeavesTheGrinderWhereItIs) {
    StartScene();
    // The head is at z 0, so the camera ends up about 8 units from it. The position is changed
    // after the start, and the two seconds give the camera time to glide there.
    data->cameraTrepanationPosition = {0.0f, 1.0f, -8.0f};  // the head is more than 5 units away
    Seconds(2.0f);
    const glm::vec3 before = Grinder().Position();
    Pointer(true, Anywhere);
    Seconds(1.0f);
    // Compared exactly: without a hit on the head the grinder gets no new target, so it must not
    // even drift.
    EXPECT_EQ(Grinder().Position(), before);
    EXPECT_FALSE(Turning());
    EXPECT_FALSE(sound->GrinderTool().Run());
    EXPECT_EQ(EventCount("haptic", "continuous"), 0);
}

TEST_F(SkullOpeningTest, TheCapLiftsWithOneSoundAndGlidesBackWithASecond) {
    StartScene();
    Seconds(0.5f);
    // Taken while the cap is still closed; the local position is the one the system has to
    // remember and return to.
    const glm::vec3 local = Cap().LocalPosition();
    const glm::vec3 world = Cap().Position();
    // Adds the extraction marker directly, so the lift is tested without the grinder or a full
    // turn.
    OpenSkull(3.0f);
    EXPECT_EQ(System<Trepanation::Systems::CupOfHeadSystem>().CupOfHeadPosition(), std::optional<glm::vec3>(local));
    EXPECT_NEAR(Cap().LocalPosition().z, local.z + 15.0f, 1e-3f) << "15 units along its parent's z";
    // The cap's parent is pitched by -90 degrees and scaled by 0.02, so 15 local units along z
    // become 0.3 world units upwards.
    EXPECT_NEAR(Cap().Position().y, world.y + 15.0f * CapScale, 1e-4f) << "which is up, scaled";
    EXPECT_EQ(PlayedCount("cup"), 1);

    Operation::AddMarker<FastenEvent>(World());
    Frames(2);
    // The second sound belongs to the start of the closing, long before the cap has arrived.
    EXPECT_EQ(PlayedCount("cup"), 2);
    Seconds(2.0f);
    EXPECT_TRUE(Operation::Arrived(Cap().LocalPosition(), local, 1e-3f));
    EXPECT_EQ(PlayedCount("cup"), 2) << "each sound once";
}

TEST_F(SkullOpeningTest, ClosingACapThatNeverOpenedIsReportedOnce) {
    StartScene();
    Seconds(0.5f);
    const glm::vec3 local = Cap().LocalPosition();
    const ErrorCapture errors;
    // No extraction came first, so no resting position has been stored for the cap to glide back
    // to.
    Operation::AddMarker<FastenEvent>(World());
    Seconds(1.0f);
    // An ASSERT, because the next line reads the first entry. One line after a full second shows
    // the error is not repeated each frame.
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_NE(errors.lines[0].find("_capOfHeadPosition = null"), std::string::npos) << errors.lines[0];
    EXPECT_EQ(Cap().LocalPosition(), local);
    EXPECT_EQ(PlayedCount("cup"), 1) << "the closing sound was asked for before the check";
}

}  // namespace
}  // namespace TrepanationTest
