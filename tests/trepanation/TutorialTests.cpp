// The trepanation tutorial's five phases: a hold at (500, 500) while grinding, a
// tap on the open head, a swipe from the tray that leaves the screen while an
// item is in the head and comes back when it is taken out, a tap at (500, 500)
// while stapling, and nothing once the operation is done.

#include <gtest/gtest.h>

#include "operation/components/Markers.h"
#include "tests/trepanation/TrepanationSceneFixture.h"

namespace TrepanationTest {
namespace {

class TrepanationTutorialTest : public TrepanationSceneFixture {
protected:
    void SetUp() override {
        TrepanationSceneFixture::SetUp();
        StartScene({.tutorial = true});
    }
    // The HUD point of a screen point: the canvas is an overlay centred on the screen.
    static glm::vec2 HudPoint(glm::vec2 screen) { return screen - glm::vec2(540.0f, 960.0f); }
    Platform::Animator& CursorAnimator() {
        return Must(Must(hudParts.cursor).gameObject().GetComponent<Platform::Animator>());
    }
    bool CursorActive() { return Must(hudParts.cursor).gameObject().ActiveSelf(); }
    void ExpectCursorAt(glm::vec2 screen) {
        EXPECT_NEAR(glm::distance(hud->CursorPosition(), HudPoint(screen)), 0.0f, 1e-3f);
    }
};

TEST_F(TrepanationTutorialTest, AHoldWhileGrindingThenATapOnTheOpenHead) {
    Seconds(1.1f);
    EXPECT_TRUE(hud->PicturesShown()) << "a second after the first request";
    ExpectCursorAt({500.0f, 500.0f});
    EXPECT_TRUE(CursorAnimator().IsInState("Swipe")) << "the hold hint presses after a second";

    Pointer(true, Anywhere);  // holding hides the cursor for as long as it lasts
    Seconds(1.5f);
    EXPECT_FALSE(hud->PicturesShown());
    Pointer(false, Anywhere);
    Seconds(0.9f);
    EXPECT_FALSE(hud->PicturesShown());
    Seconds(0.2f);
    EXPECT_TRUE(hud->PicturesShown()) << "back a second after the release";

    OpenSkull(1.2f);  // the last hold hints' presses have run out
    ExpectCursorAt(Screen(Socket().Position()));
    EXPECT_TRUE(CursorAnimator().IsInState("Click"));
}

TEST_F(TrepanationTutorialTest, TheSwipeLeavesWhileAnItemIsInTheHeadAndComesBackWhenItIsTakenOut) {
    OpenSkull(0.5f);
    TakeBrainOut(2.5f);
    ASSERT_TRUE(CursorActive());
    const glm::vec2 start = HudPoint(Screen(Must(Item(0).Transform).Position()));
    const glm::vec2 end = HudPoint(Screen(Socket().Position()));
    bool sawStart = false, sawEnd = false;
    for (int i = 0; i < 150; ++i) {
        Frames();
        sawStart |= glm::distance(hud->CursorPosition(), start) < 0.5f;
        sawEnd |= glm::distance(hud->CursorPosition(), end) < 0.5f;
    }
    EXPECT_TRUE(sawStart);
    EXPECT_TRUE(sawEnd);

    DropIntoHead(0);
    EXPECT_FALSE(CursorActive()) << "off the screen while the item is in the head";
    PressOn(0);
    HoldAt({ReachX(0, -0.5f), 0.0f});
    ReleaseAt({ReachX(0, -0.5f), 0.0f});
    EXPECT_TRUE(CursorActive()) << "taken out again: the swipe shows again";
    EXPECT_TRUE(hud->Swiping());
}

TEST_F(TrepanationTutorialTest, ATapAtTheFixedPointWhileStaplingThenNoHint) {
    OpenSkull(0.5f);
    TakeBrainOut(0.5f);
    DropIntoHead(1);
    ASSERT_FALSE(CursorActive());
    ASSERT_TRUE(Must(hud->chooseThisButton).Click());
    Frames();
    EXPECT_TRUE(CursorActive());
    ExpectCursorAt({500.0f, 500.0f});
    EXPECT_TRUE(CursorAnimator().IsInState("Click"));

    Operation::AddMarker<CompletedEvent>(World());
    Frames();
    EXPECT_FALSE(CursorActive());
}

}  // namespace
}  // namespace TrepanationTest
