#include <gtest/gtest.h>

#include "tests/teeth/TeethSceneFixture.h"

namespace TeethTest {
namespace {

class TeethTutorialTest : public TeethSceneFixture {
protected:
    void SetUp() override {
        TeethSceneFixture::SetUp();
        StartScene({.tutorial = true});
    }
    // The HUD point of a world point: the canvas is an overlay centred on the screen.
    glm::vec2 HudPoint(glm::vec3 point) const { return Screen(point) - glm::vec2(540.0f, 960.0f); }
    Platform::Animator& CursorAnimator() {
        return Must(Must(hudParts.cursor).gameObject().GetComponent<Platform::Animator>());
    }
};

TEST_F(TeethTutorialTest, ATapOnTheMouthWhileTheOldTeethAreKnockedOut) {
    Seconds(0.9f);
    EXPECT_FALSE(hud->PicturesShown()) << "the first hint shows about a second after the start";
    Seconds(0.2f);
    EXPECT_TRUE(hud->PicturesShown());
    const glm::vec2 expected = HudPoint(TeethPoint().Position());
    EXPECT_NEAR(hud->CursorPosition().x, expected.x, 1e-3f);
    EXPECT_NEAR(hud->CursorPosition().y, expected.y, 1e-3f);
    EXPECT_TRUE(CursorAnimator().IsInState("Click"));
}

TEST_F(TeethTutorialTest, ASwipeFromTheFirstSetToTheMouthThenNoHintForTheRestOfTheScene) {
    OpenInsertPhase(0.2f);
    Seconds(3.0f);  // the tray has arrived; a fresh swipe begins once the last one ends
    bool sawStart = false, sawEnd = false;
    const glm::vec2 start = HudPoint(Must(Tooth(0).Transform).Position());
    const glm::vec2 end = HudPoint(TeethPoint().Position());
    for (int i = 0; i < 150; ++i) {
        Frames();
        sawStart |= glm::distance(hud->CursorPosition(), start) < 0.5f;
        sawEnd |= glm::distance(hud->CursorPosition(), end) < 0.5f;
    }
    EXPECT_TRUE(sawStart);
    EXPECT_TRUE(sawEnd);

    DropIntoMouth(0);
    EXPECT_FALSE(hud->PicturesShown());
    EXPECT_FALSE(hud->enabled()) << "the teeth HUD's Hide stops its cursor for good";
    // Taken out again, the swipe phase returns, yet nothing shows.
    PressOn(0);
    HoldAt({0.0f, 0.0f});
    ReleaseAt({0.0f, 0.0f});
    for (int i = 0; i < 240; ++i) {
        Frames();
        ASSERT_FALSE(hud->PicturesShown()) << i;
    }
    EXPECT_TRUE(Must(hudParts.cursor).gameObject().ActiveSelf());
}

TEST_F(TeethTutorialTest, WithoutTheTutorialNoHintEverShows) {
    TeethSceneFixture::TearDown();  // a fresh run with the tutorial off
    TeethSceneFixture::SetUp();
    StartScene({.tutorial = false});
    Seconds(3.0f);
    EXPECT_FALSE(hud->HintRequested());
    EXPECT_FALSE(hud->PicturesShown());
}

}  // namespace
}  // namespace TeethTest
