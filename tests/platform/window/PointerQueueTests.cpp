// Pointer events to one sample per frame, and the measured frame time in
// whole fixed game steps.

#include <gtest/gtest.h>

#include <vector>

#include "platform/window/FixedStep.h"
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

TEST(PointerQueue, AKeyComesWithTheNextSampleOnly) {
    PointerQueue queue;
    queue.Press({1, 2});
    queue.PressKey(KeyBit(Key::M));
    queue.PressKey(KeyBit(Key::P));
    const PointerSample first = queue.Next();
    EXPECT_TRUE(first.Pressed);
    EXPECT_EQ(first.Keys, KeyBit(Key::M) | KeyBit(Key::P));
    EXPECT_EQ(queue.Next().Keys, 0u);
}

TEST(FixedStep, TheSameStepsAtAnyFrameRateWithTheRemainderCarried) {
    const float step = 1.0f / 60.0f;
    struct Case {
        const char* name;
        float frameTime;
        int frames;
        int steps;  // after all the frames
    };
    const std::vector<Case> cases = {
        {"60 Hz", 1.0f / 60.0f, 600, 600},     {"144 Hz", 1.0f / 144.0f, 1440, 600}, {"30 Hz", 1.0f / 30.0f, 300, 600},
        {"odd 47 Hz", 1.0f / 47.0f, 470, 600}, {"capped stalls", 0.1f, 10, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FixedStep fixed(step);
        int steps = 0;
        for (int i = 0; i < c.frames; ++i) steps += fixed.Advance(c.frameTime);
        // Within one step: the last fraction may still be carried.
        EXPECT_GE(steps, c.steps - 1);
        EXPECT_LE(steps, c.steps);
        EXPECT_LT(fixed.Carried(), static_cast<double>(step));
    }
    FixedStep fixed(step);
    EXPECT_EQ(fixed.Advance(0.01f), 0) << "too short for a step: carried";
    EXPECT_EQ(fixed.Advance(0.01f), 1);
    EXPECT_NEAR(fixed.Carried(), 0.02 - static_cast<double>(step), 1e-6);
    EXPECT_EQ(fixed.Advance(0.0f), 0);
    EXPECT_EQ(fixed.Advance(-1.0f), 0) << "a clock going back adds nothing";
}

}  // namespace
}  // namespace Platform
