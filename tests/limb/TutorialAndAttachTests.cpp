// The attach button (one HandSelectedEvent, the chosen hand carried in the roster)
// and the limb tutorial's four phases.

#include <gtest/gtest.h>

#include "limb/Systems/EmitterSystem.h"
#include "platform/ui/ScreenMapping.h"
#include "tests/limb/LimbSceneFixture.h"

namespace LimbTest {
namespace {

using Limb::Systems::EmitterSystem;

class AttachTest : public LimbSceneFixture {};

TEST_F(AttachTest, ASeatedHandShowsTheButtonWhosePressesMakeOneSelectionAndCarryTheHand) {
    StartScene();
    OpenChoosingPhase();
    Platform::Button& attach = Must(hud->attachButton);
    EXPECT_FALSE(attach.gameObject().ActiveInHierarchy());
    AttachHand(1);
    HandComponent& hand = *Hands().at(1);
    ASSERT_TRUE(hand.Attached);
    EXPECT_TRUE(attach.gameObject().ActiveInHierarchy());
    EXPECT_EQ(PlayedCount("reaction"), 1) << "one reaction when the hand comes to rest";

    EmitterSystem& emitter = System<EmitterSystem>();
    emitter.OnAttach();
    emitter.OnAttach();
    Frames();
    EXPECT_EQ(Count<HandSelectedEvent>(), 1u);
    EXPECT_FALSE(attach.gameObject().ActiveInHierarchy());
    const auto& roster = SceneComponents::ZombieManager::Instance();
    ASSERT_TRUE(roster.HandIndex().has_value());
    EXPECT_EQ(*roster.HandIndex(), hand.HandIndex);
    EXPECT_EQ(roster.GetHand().Get(), newHands.at(static_cast<std::size_t>(hand.HandIndex)))
        << "the later scenes of the day show the chosen hand";
}

// A picked-up hand is out of the socket until a drag step or its glide puts it
// there: a tap on the seated hand (no held frame) leaves it at the arm, attached.
TEST_F(AttachTest, ATapOnTheSeatedHandLeavesItAttachedAndTheButtonReturns) {
    StartScene();
    OpenChoosingPhase();
    AttachHand(2);
    HandComponent& hand = *Hands().at(2);
    ASSERT_TRUE(hand.Attached);
    Platform::Button& attach = Must(hud->attachButton);
    const glm::vec2 at = Screen(Must(hand.Transform).Position());
    Pointer(true, at);
    Frames();
    EXPECT_FALSE(hand.Attached) << "picked up: out of the socket";
    Pointer(false, at);
    Frames();
    EXPECT_TRUE(hand.Attached) << "released with its anchor at the arm";
    Seconds(1.0f);
    EXPECT_TRUE(attach.gameObject().ActiveInHierarchy());
    EXPECT_LT(glm::distance(Must(hand.Transform).Position(), Must(Points().handPoint).Position()), 0.01f);
    // Another spare can still not be picked while this one sits at the arm.
    HandComponent& other = *Hands().at(0);
    const glm::vec3 otherAt = Must(other.Transform).Position();
    Pointer(true, Screen(otherAt));
    Frames();
    EXPECT_TRUE(other.ToParentTransform);
    Pointer(false, Screen(otherAt));
    Frames();
}

TEST_F(AttachTest, APressWithNoHandAttachedStillConfirmsWithHandZero) {
    StartScene();
    OpenChoosingPhase();
    System<EmitterSystem>().OnAttach();
    EXPECT_EQ(Count<HandSelectedEvent>(), 1u);
    EXPECT_EQ(SceneComponents::ZombieManager::Instance().HandIndex(), std::optional<int>(0));
}

class LimbTutorialTest : public LimbSceneFixture {
protected:
    glm::vec2 Hud(glm::vec2 screen) const {
        glm::vec2 local(0.0f);
        Platform::ScreenMapping::ScreenPointToLocalPointInRectangle(
            Must(hudParts.canvas->GetComponent<Platform::RectTransform>()), screen, nullptr, local);
        return local;
    }
    bool CursorShown() const { return hudParts.cursor->gameObject().ActiveSelf(); }
};

TEST_F(LimbTutorialTest, EachPhaseAsksForItsHint) {
    StartScene({.tutorial = true});
    // 1. The old hand is on: a swipe from the arm (one unit along world x).
    const glm::vec3 socket = Must(Points().handPoint).Position();
    Frames();
    EXPECT_TRUE(hud->Swiping());
    EXPECT_EQ(hud->CursorPosition(), Hud(Screen(socket)));
    EXPECT_TRUE(CursorShown());

    // 2. Choosing: a swipe from the first spare hand to the arm; off while one is attached.
    OpenChoosingPhase();
    Seconds(2.5f);  // the swipe of phase 1 ends; the next one starts at the spare
    EXPECT_TRUE(CursorShown());
    EXPECT_TRUE(hud->Swiping());
    AttachHand(0);
    ASSERT_TRUE(Hands().at(0)->Attached);
    EXPECT_FALSE(CursorShown());

    // 4. The screw step: the cursor back, holding at (500, 500).
    Mark<HandSelectedEvent>();
    Frames();
    EXPECT_TRUE(CursorShown());
    EXPECT_EQ(hud->CursorPosition(), Hud({500.0f, 500.0f}));
    EXPECT_TRUE(hud->IsRoutineRunning("PlayAfter"));

    // 3. The screw is in: off for good.
    Mark<CompletedEvent>();
    Frames();
    EXPECT_FALSE(CursorShown());
    Seconds(1.0f);
    EXPECT_FALSE(CursorShown());
}

TEST_F(LimbTutorialTest, WithoutTheTutorialNoHintIsAskedFor) {
    StartScene({.tutorial = false});
    Seconds(2.0f);
    OpenChoosingPhase();
    EXPECT_FALSE(hud->HintRequested());
    EXPECT_FALSE(hud->PicturesShown());
}

}  // namespace
}  // namespace LimbTest
