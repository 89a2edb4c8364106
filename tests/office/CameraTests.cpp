// The office camera: its rest pose, the idle sway between the yaw limits, the
// flight to a purchase's pose with its arrival a frame late, queued purchases,
// where the sway goes on after a flight, and the hold during a piece swap.

#include <gtest/gtest.h>

#include <algorithm>

#include "operation/components/Glide.h"
#include "tests/office/OfficeSceneFixture.h"

namespace OfficeTest {
namespace {

class CameraTest : public OfficeSceneFixture {
protected:
    Office::Systems::CameraSystem& Camera() { return System<Office::Systems::CameraSystem>(); }
    void Fly(glm::vec3 position, glm::vec3 rotation) {
        World().Add<CameraPositionEvent>(World().NewEntity()) = {position, rotation};
    }
    // Frames until no flight is asked for; the number of frames, or -1 after 10 s.
    int FramesUntilLanded() {
        for (int frame = 1; frame <= 600; ++frame) {
            Frames();
            if (Count<CameraPositionEvent>() == 0) return frame;
        }
        return -1;
    }
    float Step() const { return officeData->cameraSpeed / 60.0f; }
};

TEST_F(CameraTest, TheCameraStartsAtRestWithTheOfficePitch) {
    StartOffice();
    // One frame of sway has run since: the position is exact, the turn has begun.
    EXPECT_EQ(CameraTransform().Position(), RestPosition);
    EXPECT_NEAR(CameraTransform().EulerAngles().x, officeData->cameraStartAngle, 0.5f);
    EXPECT_NEAR(Camera().SwayYaw(), Step(), 1e-5f) << "the sway starts from the authored yaw, turning right";
}

TEST_F(CameraTest, TheSwayTurnsAtEachLimitOvershootingByAtMostOneStep) {
    StartOffice();
    float highest = -1e9f, lowest = 1e9f;
    int turns = 0;
    bool right = Camera().TurningRight();
    for (int frame = 0; frame < 60 * 40; ++frame) {
        Frames();
        highest = std::max(highest, Camera().SwayYaw());
        lowest = std::min(lowest, Camera().SwayYaw());
        if (Camera().TurningRight() != right) ++turns;
        right = Camera().TurningRight();
    }
    EXPECT_GT(highest, officeData->maxAngle);
    EXPECT_LE(highest, officeData->maxAngle + Step() + 1e-4f);
    EXPECT_LT(lowest, officeData->minAngle);
    EXPECT_GE(lowest, officeData->minAngle - Step() - 1e-4f);
    EXPECT_GE(turns, 3) << "40 s at 2 degrees a second over a 20 degree sway";
    // The camera follows the sway at its rest position.
    EXPECT_TRUE(Operation::Arrived(CameraTransform().Position(), RestPosition));
    float yaw = CameraTransform().EulerAngles().y;
    if (yaw > 180.0f) yaw -= 360.0f;
    EXPECT_NEAR(yaw, Camera().SwayYaw(), 3.0f);
}

// The arrival test looks at the position before the frame's step: the flight
// ends one frame after the camera came within 0.01 on every axis.
TEST_F(CameraTest, AFlightGoesToThePoseAndEndsAFrameAfterArriving) {
    StartOffice();
    const glm::vec3 target{1.5f, 1.0f, 0.5f}, turn{15.0f, 5.0f, 0.0f};
    Fly(target, turn);
    int arrivedAt = -1;
    for (int frame = 1; frame <= 600 && Count<CameraPositionEvent>() > 0; ++frame) {
        Frames();
        if (arrivedAt < 0 && Operation::Arrived(CameraTransform().Position(), target)) {
            arrivedAt = frame;
            EXPECT_EQ(Count<CameraPositionEvent>(), 1u) << "still flying in the frame it got there";
        } else if (arrivedAt > 0) {
            EXPECT_EQ(frame, arrivedAt + 1);
        }
    }
    ASSERT_GT(arrivedAt, 0);
    EXPECT_EQ(Count<CameraPositionEvent>(), 0u);
    const glm::quat expected = Platform::QuatFromEuler(turn);
    EXPECT_GT(std::abs(glm::dot(CameraTransform().Rotation(), expected)), 0.9999f);
    EXPECT_NEAR(Camera().SwayYaw(), 5.0f, 0.05f) << "the sway goes on from the yaw it arrived with";

    // Then back to rest, swaying.
    Seconds(6.0f);
    EXPECT_TRUE(Operation::Arrived(CameraTransform().Position(), RestPosition));
}

TEST_F(CameraTest, TwoQuickPurchasesFlyToTheFirstPoseOnly) {
    StartOffice();
    const glm::vec3 first{1.0f, 1.0f, 1.0f}, second{-1.0f, 2.0f, 0.0f};
    Fly(first, {10.0f, 0.0f, 0.0f});
    Frames(3);
    Fly(second, {10.0f, 0.0f, 0.0f});
    ASSERT_GT(FramesUntilLanded(), 0);
    EXPECT_TRUE(Operation::Arrived(CameraTransform().Position(), first, 0.02f))
        << "both flights end when the first arrives";
    Frames();
    EXPECT_FALSE(Operation::Arrived(CameraTransform().Position(), second, 0.5f));
}

TEST_F(CameraTest, AfterAFlightTheSwayGoesOnFromTheYawClampedIntoItsLimits) {
    struct Case {
        float yaw;  // of the flight's pose
        float sway;
    } cases[] = {
        {25.0f, 10.0f},   // beyond maxAngle
        {-4.0f, 0.0f},    // reads 356: a slightly negative heading restarts the sway at 0
        {-25.0f, 0.0f},   // reads 335, above 300 as well
        {296.0f, 10.0f},  // -64 degrees, but read as 296: not above 300, so clamped as read
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yaw);
        StartOffice();
        Fly({0.5f, 1.5f, -2.0f}, {10.0f, c.yaw, 0.0f});
        ASSERT_GT(FramesUntilLanded(), 0);
        EXPECT_NEAR(Camera().SwayYaw(), c.sway, 0.05f);
    }
}

TEST_F(CameraTest, TheCameraHoldsStillWhileASwapRunsWithoutAFlight) {
    StartOffice();
    Seconds(1.0f);
    World().Add<ReadyToAnimateEvent>(World().NewEntity());  // waiting: no AnimateEvent, so it stays
    const glm::vec3 position = CameraTransform().Position();
    const glm::quat rotation = CameraTransform().Rotation();
    const float sway = Camera().SwayYaw();
    Seconds(1.0f);
    EXPECT_EQ(CameraTransform().Position(), position);
    EXPECT_EQ(CameraTransform().Rotation(), rotation);
    EXPECT_EQ(Camera().SwayYaw(), sway);
    // A flight still goes.
    Fly({1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f});
    Frames();
    EXPECT_NE(CameraTransform().Position(), position);
}

}  // namespace
}  // namespace OfficeTest
