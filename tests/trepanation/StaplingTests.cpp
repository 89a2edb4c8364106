// Stapling the head: the stapler waits, hovers, dips while the pointer is held
// and sets a staple with its sound, a heavy pulse and the patient's turn by one
// step; steps end on the running total; the full turn completes the operation.

#include <gtest/gtest.h>

#include <cmath>

#include "operation/components/Markers.h"
#include "tests/trepanation/TrepanationSceneFixture.h"
#include "trepanation/Systems/StaplerSystem.h"
#include "trepanation/Systems/ZombieRotateAngleSystem.h"

namespace TrepanationTest {
namespace {

using Trepanation::Systems::StaplerSystem;
using Trepanation::Systems::ZombieRotateAngleSystem;

class StaplingTest : public TrepanationSceneFixture {
protected:
    void Fasten(float settleSeconds = 1.5f) {
        OpenSkull(0.5f);
        TakeBrainOut(0.5f);
        Operation::AddMarker<FastenEvent>(World());
        Seconds(settleSeconds);
    }
    StaplerSystem& Stapler() { return System<StaplerSystem>(); }
    Platform::Transform& StaplerTransform() { return Must(Stapler().Stapler()); }
    int Staples() { return HeadPoint().ChildCount(); }
    bool StepTurning() { return Count<ZombieRotateAngleEvent>() > 0; }
    // Angle difference folded into (-180, 180].
    static float Folded(float degrees) {
        degrees = std::fmod(degrees, 360.0f);
        if (degrees > 180.0f) degrees -= 360.0f;
        if (degrees <= -180.0f) degrees += 360.0f;
        return degrees;
    }
};

TEST_F(StaplingTest, TheStaplerWaitsThenHoversAndAHeldDipSetsOneStapleThatTurnsWithTheHead) {
    StartScene();
    Seconds(1.0f);
    EXPECT_EQ(StaplerTransform().Position(), data->staplerStartPosition) << "waits until the item is fastened";
    Fasten();
    EXPECT_TRUE(Stapler().CompletedPosition()) << "hovering at its aim";
    EXPECT_NEAR(Stapler().NewPosition().y, HeadPoint().Position().y + data->staplerShiftPosition.y, 1e-4f);

    data->zombieRotateSpeed = 0.0f;  // the head stands still in the staple's frame, for the comparison
    Pointer(true, Anywhere);
    int frames = 0;
    while (Staples() == 0 && frames < 120) {
        Frames();
        ++frames;
    }
    ASSERT_EQ(Staples(), 1);
    EXPECT_GT(frames, 3) << "the stapler dips to its use point first";
    const Platform::Transform& staple = HeadPoint().GetChild(0);
    EXPECT_TRUE(StepTurning());
    EXPECT_FALSE(Stapler().Animating()) << "it rises again from the next frame";
    // Set where the stapler stood, its x and y angles shifted, z tilted at random within the range.
    const glm::vec3 stapler = StaplerTransform().LocalEulerAngles();
    const glm::vec3 angles = staple.EulerAngles();
    EXPECT_NEAR(Folded(angles.x - stapler.x - data->stapleShiftRotation.x), 0.0f, 0.05f);
    EXPECT_NEAR(Folded(angles.y - stapler.y - data->stapleShiftRotation.y), 0.0f, 0.05f);
    EXPECT_LE(std::abs(Folded(angles.z - stapler.z)), data->stapleShiftRotation.z + 0.05f);
    EXPECT_NEAR(glm::distance(staple.Position(), StaplerTransform().Position() + data->stapleShiftPosition), 0.0f,
                1e-4f);
    data->zombieRotateSpeed = options.rotateSpeed;
    Frames(2);
    EXPECT_EQ(PlayedCount("stapler"), 1);
    EXPECT_EQ(EventCount("haptic", "heavy"), 1);

    // Held on through the step's turn: no second staple until the turn is over.
    const glm::vec3 local = staple.LocalPosition();
    while (StepTurning() && frames < 400) {
        Frames();
        ++frames;
        ASSERT_EQ(Staples(), 1);
    }
    EXPECT_EQ(staple.LocalPosition(), local) << "it turns with the head";
}

TEST_F(StaplingTest, AStaplerThatHasNotSettledOverTheHeadCannotStartAStaple) {
    StartScene();
    OpenSkull(0.5f);
    TakeBrainOut(0.5f);
    Seconds(1.0f);  // the cap is back by the time the stapler comes
    Operation::AddMarker<FastenEvent>(World());
    Pointer(true, Anywhere);  // held from the first frame on
    Frames();
    const glm::vec3 hover = Stapler().NewPosition();
    for (int frame = 0; frame < 60; ++frame) {
        Frames();
        const bool there = Operation::Arrived(StaplerTransform().Position(), hover);
        if (Stapler().Animating()) {
            EXPECT_TRUE(there) << "the dip starts in the frame the stapler settles, frame " << frame;
            EXPECT_GT(frame, 10);
            return;
        }
        ASSERT_FALSE(there) << "settled yet not dipping, frame " << frame;
        ASSERT_EQ(Staples(), 0);
    }
    ADD_FAILURE() << "no dip within a second";
}

TEST_F(StaplingTest, StepsEndOnTheRunningTotalAndTheFullTurnCompletes) {
    struct Case {
        int staplesCount;
        int staples;      // set before the operation is complete
        int markersLeft;  // ZombieRotateAngleEvent once complete
    } cases[] = {
        {4, 4, 0},  // steps of 90: the fourth ends past 360 and its marker goes in the same frame
        {7, 8, 1},  // steps of 51: seven end past 357, an eighth staple, whose marker stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.staplesCount);
        TearDown();
        SetUp();
        StartScene({.staplesCount = c.staplesCount});
        Fasten();
        Pointer(true, Anywhere);
        for (int frame = 0; frame < 60 * 30 && Count<CompletedEvent>() == 0; ++frame) Frames();
        ASSERT_EQ(Count<CompletedEvent>(), 1u);
        EXPECT_FALSE(Must(hud->finishScreenParent).ActiveSelf()) << "the HUD runs first: it sees the marker next frame";
        Frames();
        EXPECT_TRUE(Must(hud->finishScreenParent).ActiveSelf());
        EXPECT_EQ(Staples(), c.staples);
        EXPECT_EQ(static_cast<int>(Count<ZombieRotateAngleEvent>()), c.markersLeft);
        EXPECT_GT(System<ZombieRotateAngleSystem>().RotateAngle(), 360.0f);
        EXPECT_EQ(PlayedCount("stapler"), c.staples);

        // Done: the patient stands still and the stapler leaves.
        const float heading = Heading();
        Seconds(2.0f);
        EXPECT_EQ(Heading(), heading);
        EXPECT_EQ(Staples(), c.staples);
        EXPECT_TRUE(Operation::Arrived(StaplerTransform().Position(), data->staplerEndPosition));
    }
}

}  // namespace
}  // namespace TrepanationTest
