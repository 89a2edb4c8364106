// The hint cursor shared by the operation HUDs, through a HUD of its own that
// offers the limb and trepanation variants (touch test, Hide/Show).

#include <gtest/gtest.h>

#include "operation/hud/OperationHudUc.h"
#include "tests/operation/OperationFixture.h"

namespace OperationTest {
namespace {

// Offers the base HUD's cursor steps as public calls. Tap and Hold place the cursor before they
// start the hint, and the tests repeat them every frame, as a continuing request.
class TestHud final : public Platform::Cloneable<TestHud, Operation::OperationHudUc> {
public:
    explicit TestHud(TouchTest touch = TouchTest::PointerDown) : Cloneable(touch) {}
    TestHud(const TestHud& other) = default;
    void Tap(glm::vec2 at) {
        PlaceCursor(at);
        PlayClick();
    }
    void Hold(glm::vec2 at) {
        PlaceCursor(at);
        StartHoldHint();
    }
    void Hide() { SetCursorActive(false); }
    void Show() { SetCursorActive(true); }
    void StopForGood() { StopHints(); }
};

class HintCursorTest : public OperationFixture {
protected:
    TestHud& MakeHud(TestHud::TouchTest touch = TestHud::TouchTest::PointerDown) {
        // Built in one batch, as a scene is: the HUD wakes with its parts set.
        runtime->BeginBatch();
        GameObject& canvas = MakeCanvas();
        TestHud& hud = canvas.AddComponent<TestHud>(touch);
        parts = FillHud(hud, canvas);
        runtime->EndBatch();
        return hud;
    }
    // Asks for a tap hint in each of `frames` frames and counts the frames the pictures showed.
    int FramesShownWhileTapping(TestHud& hud, int frames) {
        // Each request is made before its frame runs, so that frame already sees it; a frame with
        // the pictures showing adds one to the count.
        int shown = 0;
        for (int i = 0; i < frames; ++i) {
            hud.Tap({540.0f, 960.0f});
            Frames();
            shown += hud.PicturesShown();
        }
        return shown;
    }
    // Needs MakeHud to have run, since that is what fills `parts`; before it the cursor pointer is
    // null and Must throws.
    Platform::Animator& CursorAnimator() {
        return Must(Must(parts.cursor).gameObject().GetComponent<Platform::Animator>());
    }
    Hud parts;
};

TEST_F(HintCursorTest, InvisibleUntilAskedThenOneSecondAfterTheLastTouch) {
    TestHud& hud = MakeHud();
    // Two seconds at 60 frames a second, twice the wait, so passing time alone must not bring the
    // pictures up.
    Frames(120);
    EXPECT_FALSE(hud.PicturesShown()) << "no hint asked for yet";

    // The one-second mark is frame 60. The 58 frames stop just short of it and the next 4 reach
    // frame 62, which leaves room for a frame of rounding.
    EXPECT_EQ(FramesShownWhileTapping(hud, 58), 0);
    EXPECT_GE(FramesShownWhileTapping(hud, 4), 2) << "shows one second after the first request";
    Pointer(true, {10.0f, 10.0f});
    hud.Tap({540.0f, 960.0f});
    Frames();
    EXPECT_FALSE(hud.PicturesShown()) << "a touch hides it at once";
    Pointer(false, {10.0f, 10.0f});
    // The touch frame has already run, so 57 more frames again end 58 frames into the wait.
    EXPECT_EQ(FramesShownWhileTapping(hud, 57), 0);
    EXPECT_GE(FramesShownWhileTapping(hud, 4), 2) << "and returns one second after the touch";
    EXPECT_TRUE(CursorAnimator().IsInState("Click"));
}

TEST_F(HintCursorTest, AHeldPointerKeepsTheTrepanationCursorHidden) {
    TestHud& hud = MakeHud(TestHud::TouchTest::PointerHeld);
    Pointer(true, {10.0f, 10.0f});
    // 150 frames are 2.5 seconds, so the wait would have run out long ago if holding the pointer
    // did not keep restarting it.
    EXPECT_EQ(FramesShownWhileTapping(hud, 150), 0);
    Pointer(false, {10.0f, 10.0f});
    EXPECT_EQ(FramesShownWhileTapping(hud, 58), 0);
    EXPECT_GT(FramesShownWhileTapping(hud, 4), 0);
}

TEST_F(HintCursorTest, TapPointsMapOntoTheHudRectangleFromItsCentre) {
    TestHud& hud = MakeHud();
    hud.Tap({500.0f, 500.0f});
    // The HUD's centre is at (540, 960), so 500 - 540 = -40 and 500 - 960 = -460. The position is
    // set by the call itself, with no frame in between.
    EXPECT_EQ(hud.CursorPosition(), glm::vec2(-40.0f, -460.0f));
}

TEST_F(HintCursorTest, ASwipeHoldsTravelsAboutASecondHoldsAndRepeats) {
    TestHud& hud = MakeHud();
    const glm::vec2 start(540.0f, 960.0f), end(740.0f, 1260.0f);  // (0, 0) -> (200, 300) on the HUD
    std::vector<glm::vec2> path;
    int framesToEnd = -1;
    for (int i = 0; i < 130; ++i) {
        hud.SetCursorSwipePositions(start, end);
        Frames();
        path.push_back(hud.CursorPosition());
        const glm::vec2 gap = glm::abs(path.back() - glm::vec2(200.0f, 300.0f));
        if (framesToEnd < 0 && gap.x < 0.1f && gap.y < 0.1f) framesToEnd = i;
        // The loop must stop here, because one more request after the end would start the next
        // swipe and set the flag again.
        if (!hud.Swiping()) break;
    }
    EXPECT_EQ(path[25], glm::vec2(0.0f)) << "half a second at the start point";
    EXPECT_GT(path[45].x, 0.0f);
    // 30 frames of holding plus 60 of travel put the arrival near frame 90; the hold at the end
    // then finishes near 120, inside the loop's limit of 130.
    EXPECT_NEAR(static_cast<float>(framesToEnd), 30.0f + 60.0f, 2.0f);
    EXPECT_FALSE(hud.Swiping()) << "half a second at the end, then the swipe is over";
    hud.SetCursorSwipePositions(start, end);
    EXPECT_TRUE(hud.Swiping()) << "the next request starts the next swipe";
    EXPECT_EQ(hud.CursorPosition(), glm::vec2(0.0f));
}

TEST_F(HintCursorTest, ASwipeWithinATenthOnOneAxisDoesNotTravel) {
    TestHud& hud = MakeHud();
    int frames = 0;
    for (; frames < 200; ++frames) {
        // The x distance is 360 but the y distance only 0.05, and one axis under 0.1 is enough to
        // keep the cursor at the start.
        hud.SetCursorSwipePositions({540.0f, 960.0f}, {900.0f, 960.05f});
        Frames();
        EXPECT_EQ(hud.CursorPosition(), glm::vec2(0.0f));
        if (!hud.Swiping()) break;
    }
    // Without travel only the two half-second holds remain, 30 + 30 frames.
    EXPECT_NEAR(frames, 60, 2);
}

TEST_F(HintCursorTest, ARequestDuringASwipeOnlyMovesItsEndPoint) {
    TestHud& hud = MakeHud();
    for (int i = 0; i < 40; ++i) {
        hud.SetCursorSwipePositions({540.0f, 960.0f}, {740.0f, 1260.0f});
        Frames();
    }
    // The first 40 frames outlast the 30-frame hold, so the end point changes while the cursor is
    // already travelling. The total of 120 frames stops about where the swipe ends; running on
    // would let a request start a new one from the centre.
    for (int i = 0; i < 80; ++i) {
        hud.SetCursorSwipePositions({540.0f, 960.0f}, {340.0f, 660.0f});
        Frames();
    }
    EXPECT_NEAR(hud.CursorPosition().x, -200.0f, 0.1f);
    EXPECT_NEAR(hud.CursorPosition().y, -300.0f, 0.1f);
}

TEST_F(HintCursorTest, HideKeepsSwipesRunningOnTheHiddenCursor) {
    TestHud& hud = MakeHud();
    hud.Hide();
    // 60 frames cover the half-second hold and about half of the travel, so the cursor must have
    // left the centre.
    for (int i = 0; i < 60; ++i) {
        hud.SetCursorSwipePositions({540.0f, 960.0f}, {740.0f, 1260.0f});
        Frames();
    }
    EXPECT_FALSE(Must(parts.cursor).gameObject().ActiveSelf());
    EXPECT_GT(hud.CursorPosition().x, 0.0f) << "the hidden cursor went on moving";
    hud.Show();
    EXPECT_TRUE(Must(parts.cursor).gameObject().ActiveInHierarchy());
}

TEST_F(HintCursorTest, AHoldHintTurnsIntoThePressAnimationAfterASecond) {
    TestHud& hud = MakeHud();
    // 50 frames are 0.83 seconds and the 15 below bring it to 1.08. Asking again every frame must
    // not restart the countdown, or the press would never come.
    for (int i = 0; i < 50; ++i) {
        hud.Hold({500.0f, 500.0f});
        Frames();
    }
    EXPECT_FALSE(CursorAnimator().IsInState("Swipe"));
    for (int i = 0; i < 15; ++i) {
        hud.Hold({500.0f, 500.0f});
        Frames();
    }
    EXPECT_TRUE(CursorAnimator().IsInState("Swipe"));
}

TEST_F(HintCursorTest, StoppingForGoodEndsTheSwipeAndThePicturesButKeepsTheCursorObject) {
    TestHud& hud = MakeHud();
    for (int i = 0; i < 70; ++i) {
        hud.Tap({540.0f, 960.0f});
        Frames();
    }
    ASSERT_TRUE(hud.PicturesShown());
    hud.SetCursorSwipePositions({540.0f, 960.0f}, {740.0f, 1260.0f});
    // 40 frames take the swipe past its 30-frame hold, so StopForGood interrupts it on the way.
    Frames(40);
    hud.StopForGood();
    // Two seconds of fresh requests, long enough for a whole swipe and for the one-second wait of
    // the pictures, had either still been running.
    for (int i = 0; i < 120; ++i) {
        hud.SetCursorSwipePositions({540.0f, 960.0f}, {740.0f, 1260.0f});
        hud.Tap({540.0f, 960.0f});
        Frames();
        EXPECT_FALSE(hud.PicturesShown());
    }
    EXPECT_TRUE(hud.Swiping()) << "the stopped swipe never cleared its flag, so no new one starts";
    EXPECT_TRUE(Must(parts.cursor).gameObject().ActiveSelf());
}

}  // namespace
}  // namespace OperationTest
