// Pointer events to one sample per frame, and the measured frame time.

#include <gtest/gtest.h>

#include "platform/window/FrameClock.h"
#include "platform/window/PointerQueue.h"

namespace Platform {
namespace {

TEST(PointerQueue, ChangesWithinOneFrameEachGetAFrame) {
    PointerQueue queue;
    queue.Press({10, 20});
    queue.Move({11, 21});
    queue.Release({12, 22});
    queue.Press({30, 40});
    queue.Release({31, 41});
    const PointerSample expected[] = {
        {true, {10, 20}}, {false, {12, 22}}, {true, {30, 40}}, {false, {31, 41}}, {false, {31, 41}}};
    for (const PointerSample& e : expected) {
        const PointerSample s = queue.Next();
        EXPECT_EQ(s.Pressed, e.Pressed);
        EXPECT_EQ(s.Position, e.Position);
    }
}

TEST(PointerQueue, HeldPointerFollowsMovesOnceItsPressWasShown) {
    PointerQueue queue;
    queue.Press({1, 1});
    queue.Move({5, 5});
    EXPECT_EQ(queue.Next().Position, glm::vec2(1, 1));  // the press, where it happened
    const PointerSample held = queue.Next();
    EXPECT_TRUE(held.Pressed);
    EXPECT_EQ(held.Position, glm::vec2(5, 5));
}

TEST(PointerQueue, RepeatedPressOrReleaseIsIgnored) {
    PointerQueue queue;
    queue.Release({0, 0});
    EXPECT_EQ(queue.Waiting(), 0);
    queue.Press({1, 1});
    queue.Press({2, 2});
    EXPECT_EQ(queue.Waiting(), 1);
    EXPECT_EQ(queue.Position(), glm::vec2(2, 2));
}

// Frames that never come must not let the ring grow; downs and ups still alternate.
TEST(PointerQueue, OverflowDropsOldTapsAndKeepsAlternating) {
    PointerQueue queue;
    for (int i = 0; i < PointerQueue::Capacity * 3; ++i) {
        queue.Press({static_cast<float>(i), 0});
        queue.Release({static_cast<float>(i), 0});
    }
    EXPECT_LE(queue.Waiting(), PointerQueue::Capacity);
    bool pressed = false;
    PointerSample last;
    while (queue.Waiting() > 0) {
        last = queue.Next();
        EXPECT_NE(last.Pressed, pressed);
        pressed = last.Pressed;
    }
    EXPECT_FALSE(last.Pressed);
    EXPECT_EQ(last.Position.x, PointerQueue::Capacity * 3 - 1);  // the newest tap survives
}

TEST(FrameClock, MeasuresCapsAndRestarts) {
    FrameClock clock;
    EXPECT_FLOAT_EQ(clock.Tick(100.0), FrameClock::FirstFrameTime);
    EXPECT_NEAR(clock.Tick(100.02), 0.02f, 1e-6f);
    EXPECT_FLOAT_EQ(clock.Tick(105.0), FrameClock::MaxFrameTime);  // a stall
    EXPECT_FLOAT_EQ(clock.Tick(105.0), 0.0f);
    clock.Restart();  // back from minimised: the time away is not a frame
    EXPECT_FLOAT_EQ(clock.Tick(500.0), FrameClock::FirstFrameTime);
    EXPECT_NEAR(clock.Tick(500.05), 0.05f, 1e-6f);
}

}  // namespace
}  // namespace Platform
