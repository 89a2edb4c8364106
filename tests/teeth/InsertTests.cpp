// The inserting phase: picking a spare set up, dragging it into the mouth, its
// glide, the seated test with its reaction sound, and the choose-this press.

#include <gtest/gtest.h>

#include "shell/SceneComponents/LevelManager.h"
#include "shell/SceneComponents/ZombieManager.h"
#include "teeth/Systems/ToothMoveSystem.h"
#include "teeth/Systems/ToothSystem.h"
#include "tests/teeth/TeethSceneFixture.h"

namespace TeethTest {
namespace {

using Teeth::Systems::ToothSystem;

// Every test here starts with the inserting phase already open and the spares on the tray.
// Positions are read live from the transforms, so a comparison with a tray point or the socket
// still holds after the tray or the patient has moved.
class InsertTest : public TeethSceneFixture {
protected:
    void SetUp() override {
        TeethSceneFixture::SetUp();
        StartScene();
        OpenInsertPhase();
    }
    glm::vec3 PositionOf(std::size_t index) { return Must(Tooth(index).Transform).Position(); }
    glm::vec3 TrayPointOf(std::size_t index) { return Must(Tooth(index).StartParentTransform).Position(); }
    bool ChooseShown() { return Must(hud->chooseThisButton).gameObject().ActiveSelf(); }
    bool Insert() { return PatientAnimator().GetBool("Insert"); }
    // The upward drag offset that takes spare `index` to `height` above the socket.
    float RiseTo(std::size_t index, float height) {
        // Only meaningful after a press on the same spare, since a press is what sets
        // StartMovePosition to the tray point. With the socket at y = 2 and a start at y = -1, a
        // height of 0.21 needs an offset of 3.21.
        return TeethPoint().Position().y + height - Tooth(index).StartMovePosition.y;
    }
};

TEST_F(InsertTest, APressPicksASpareUpAndSwitchesEverySparesColliderOff) {
    // A press alone sets up the whole drag: the anchor and target stay at the tray point, and the
    // speed falls from the resting 1000 to 10 so that the spare trails the pointer.
    PressOn(1);
    const ToothComponent& tooth = Tooth(1);
    EXPECT_FALSE(tooth.ToParentTransform);
    EXPECT_EQ(tooth.Speed, 10.0f);
    EXPECT_EQ(tooth.CurrentParentTransform, tooth.StartParentTransform);
    EXPECT_EQ(tooth.NewPosition, TrayPointOf(1));
    EXPECT_EQ(tooth.StartMovePosition, TrayPointOf(1));
    for (ToothComponent* spare : Teeth()) EXPECT_FALSE(Must(spare->Collider).enabled());
    // The drag starts from a point on the backdrop, not on the spare that was pressed, while
    // HitCollider still remembers which spare it was.
    EXPECT_NEAR(dragOrigin.z, BackdropFrontZ, 1e-4f);
    EXPECT_EQ(System<ToothSystem>().HitCollider(), tooth.Collider.Get());
}

TEST_F(InsertTest, TheSnapLineIsTwoTenthsAboveTheSocketAndTheMouthFollowsIt) {
    PressOn(0);
    // Heights of 0.19 and 0.21 bracket the line at 0.2. Below it the target follows the pointer;
    // above it the target jumps to the socket and the patient's "Insert" flag goes up in the same
    // step.
    HoldAt({0.0f, RiseTo(0, 0.19f)});
    EXPECT_FALSE(Tooth(0).InMouth);
    EXPECT_FALSE(Insert());
    const glm::vec3 follow = Tooth(0).NewPosition;
    EXPECT_NEAR(follow.y, TeethPoint().Position().y + 0.19f, 1e-3f);
    EXPECT_EQ(follow.z, TrayPointOf(0).z) << "the drag plane is the tray point's depth";

    HoldAt({0.0f, RiseTo(0, 0.21f)});
    EXPECT_TRUE(Tooth(0).InMouth);
    EXPECT_TRUE(Insert());
    EXPECT_EQ(Tooth(0).CurrentParentTransform.Get(), &TeethPoint());
    EXPECT_EQ(Tooth(0).NewPosition, TeethPoint().Position());
    EXPECT_EQ(System<ToothSystem>().TeethPointY(), std::optional<float>(TeethPoint().Position().y));

    // Snapping in is not final while the pointer is down. Below the line the target is again the
    // tray point plus the drag offset, here 0.4 to the side, and the anchor returns to the tray.
    HoldAt({0.4f, RiseTo(0, 0.1f)});  // back below the line: out of the mouth again
    EXPECT_FALSE(Tooth(0).InMouth);
    EXPECT_FALSE(Insert());
    EXPECT_EQ(Tooth(0).CurrentParentTransform, Tooth(0).StartParentTransform);
    EXPECT_NEAR(Tooth(0).NewPosition.x, TrayPointOf(0).x + 0.4f, 1e-3f);
}

TEST_F(InsertTest, MovingSidewaysNeverSnapsIn) {
    PressOn(2);
    HoldAt({-3.0f, 0.0f});
    // Only height counts for the snap: six units of sideways travel that end 0.1 above the socket
    // are still under the 0.2 line.
    HoldAt({-6.0f, RiseTo(2, 0.1f)});
    EXPECT_FALSE(Tooth(2).InMouth);
}

TEST_F(InsertTest, AReleaseSendsTheSpareToWhicheverAnchorItBelongsTo) {
    PressOn(0);
    // This drag ends outside the mouth, so the release has to aim the spare at its tray point
    // again and switch the colliders back on; without them no later press could pick a spare.
    HoldAt({0.3f, 0.5f});
    ReleaseAt({0.3f, 0.5f});
    EXPECT_TRUE(Tooth(0).ToParentTransform);
    EXPECT_EQ(Tooth(0).NewPosition, TrayPointOf(0));
    for (ToothComponent* spare : Teeth()) EXPECT_TRUE(Must(spare->Collider).enabled());
    Seconds(1.0f);
    EXPECT_TRUE(Operation::Arrived(PositionOf(0), TrayPointOf(0)));

    DropIntoMouth(0);
    EXPECT_TRUE(Tooth(0).InMouth) << "released snapped in: it stays";
    EXPECT_TRUE(Operation::Arrived(PositionOf(0), TeethPoint().Position()));
}

TEST_F(InsertTest, ASpareInTheMouthBlocksTheOthersUntilItIsTakenOut) {
    DropIntoMouth(0);
    PressOn(1);
    EXPECT_TRUE(Tooth(1).ToParentTransform) << "another spare sits in the mouth";
    // The pointer has to come up for a frame here, or the next PressOn would continue the refused
    // press instead of starting a new one.
    Pointer(false, {0.0f, 0.0f});
    Frames();

    PressOn(0);  // the seated one can be picked up; its anchor goes back to the tray at once
    EXPECT_FALSE(Tooth(0).ToParentTransform);
    EXPECT_EQ(Tooth(0).CurrentParentTransform, Tooth(0).StartParentTransform);
    EXPECT_FALSE(Tooth(0).InMouth) << "picked up: out of the mouth until a drag step puts it back";
    HoldAt({0.0f, 0.1f});
    EXPECT_FALSE(Tooth(0).InMouth);
    ReleaseAt({0.0f, 0.1f});
    Seconds(1.0f);

    PressOn(1);
    EXPECT_FALSE(Tooth(1).ToParentTransform) << "free again";
}

TEST_F(InsertTest, ATapOnTheSeatedSetSendsItBackToTheTrayAndFreesTheMouth) {
    DropIntoMouth(0);
    ASSERT_TRUE(ChooseShown());
    ASSERT_TRUE(Insert());
    PressOn(0);  // down in one frame, up in the next: no held frame, so no drag step
    ReleaseAt({0.0f, 0.0f});
    EXPECT_FALSE(Tooth(0).InMouth);
    EXPECT_FALSE(Insert()) << "the mouth is told the set has left";
    EXPECT_FALSE(ChooseShown());
    Seconds(1.5f);
    EXPECT_TRUE(Operation::Arrived(PositionOf(0), TrayPointOf(0)));
    EXPECT_FALSE(ChooseShown()) << "resting on its tray point is not resting in the mouth";
    // The button is forced into view to show that its handler looks at the mouth itself and does
    // not rely on being hidden while there is nothing to choose.
    Must(hud->chooseThisButton).gameObject().SetActive(true);
    EXPECT_TRUE(Must(hud->chooseThisButton).Click());
    EXPECT_EQ(Count<CompletedEvent>(), 0u) << "nothing in the mouth to choose";
    // Hidden again by hand, so that the ChooseShown check further down can only pass if seating
    // the next set brings the button up.
    Must(hud->chooseThisButton).gameObject().SetActive(false);

    DropIntoMouth(1);  // the mouth is free for another set, and that one is chosen
    ASSERT_TRUE(ChooseShown());
    ASSERT_TRUE(Must(hud->chooseThisButton).Click());
    const auto& chosen = Must(Must(Tooth(1).ToothPrefab).GetComponent<SceneComponents::TeethIformation>()).teethStruct;
    EXPECT_EQ(SceneComponents::ZombieManager::Instance().zombieTooth.teethTop, chosen.teethTop);
    Seconds(1.0f);
    EXPECT_TRUE(Operation::Arrived(PositionOf(0), TrayPointOf(0))) << "the tapped set stays on the tray";
}

TEST_F(InsertTest, TheChooseButtonIsShownExactlyWhileASetRestsInTheMouth) {
    PressOn(0);
    HoldAt({0.0f, RiseTo(0, 0.3f)});
    // Arrival counts even with the pointer still down: the button appears without a release, and
    // this seating already plays the first of the two reactions counted at the end.
    Seconds(1.5f);  // still held, seated
    ASSERT_TRUE(ChooseShown());
    HoldAt({0.0f, 0.05f});  // dragged back out, over the tray
    EXPECT_FALSE(Tooth(0).InMouth);
    EXPECT_FALSE(ChooseShown()) << "hidden in the frame the set leaves the mouth";
    Seconds(1.0f);
    ReleaseAt({0.0f, 0.05f});
    Seconds(1.5f);
    EXPECT_FALSE(ChooseShown());

    DropIntoMouth(0);  // back in: shown again, with a new reaction
    EXPECT_TRUE(ChooseShown());
    EXPECT_EQ(PlayedCount("reaction"), 2);
}

TEST_F(InsertTest, GlideRatesRestDragAndGlued) {
    // At rest (1000) the spares sit exactly on their tray points in every frame.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(PositionOf(i), TrayPointOf(i));
    PressOn(0);
    HoldAt({1.0f, 1.0f});
    const glm::vec3 dragTarget = Tooth(0).NewPosition;
    const glm::vec3 before = PositionOf(0);
    // The same hold again leaves the target where it was and runs one more glide step. At 10 per
    // second and 60 frames per second that step is 10 / 60 = 1/6 of the way, so 5/6 of the
    // distance remains.
    HoldAt({1.0f, 1.0f});
    EXPECT_NEAR(glm::distance(PositionOf(0), dragTarget), glm::distance(before, dragTarget) * 5.0f / 6.0f, 1e-4f)
        << "10 per second: a sixth of what is left each frame";
    ReleaseAt({1.0f, 1.0f});
    Seconds(1.0f);

    DropIntoMouth(1);
    ASSERT_TRUE(Must(hud->chooseThisButton).Click());
    Frames();
    // At this rate a frame's step is 10000 / 60, about 167 times the remaining way. The exact
    // equality below therefore also needs the step to stop at its target and not run past it.
    EXPECT_EQ(Tooth(1).Speed, 10000.0f);
    // Glued to the mouth, pose and scale, while the patient moves.
    Platform::Transform& patient = Points().transform();
    for (int i = 0; i < 5; ++i) {
        patient.SetPosition({0.1f * static_cast<float>(i), 0.0f, 0.0f});
        patient.SetRotation(glm::angleAxis(glm::radians(5.0f * static_cast<float>(i)), glm::vec3(0, 0, 1)));
        TeethPoint().SetLocalScale(glm::vec3(1.0f + 0.1f * static_cast<float>(i)));
        // The patient moves before the frame and the set is compared right after it, so a set that
        // lagged one frame behind would fail.
        Frames();
        EXPECT_EQ(PositionOf(1), TeethPoint().Position());
        EXPECT_NEAR(glm::dot(Must(Tooth(1).Transform).Rotation(), TeethPoint().Rotation()), 1.0f, 1e-6f);
        EXPECT_EQ(Must(Tooth(1).Transform).LocalScale(), TeethPoint().LocalScale());
    }
}

TEST_F(InsertTest, ASpareNeverAimsBelowItsTrayPoint) {
    PressOn(2);
    // The pointer goes two units down, yet the target's height stops at the tray point. The limit
    // works on y alone.
    HoldAt({0.5f, -2.0f});
    Seconds(1.0f, FrameTime);
    HoldAt({0.5f, -2.0f});
    EXPECT_NEAR(PositionOf(2).y, TrayPointOf(2).y, 1e-4f);
    EXPECT_NEAR(PositionOf(2).x, TrayPointOf(2).x + 0.5f, 1e-2f) << "x still follows the pointer";
}

TEST_F(InsertTest, EachNewArrivalInTheMouthShowsTheButtonAndPlaysOneReaction) {
    EXPECT_FALSE(ChooseShown());
    PressOn(0);
    HoldAt({0.0f, RiseTo(0, 0.3f)});
    ReleaseAt({0.0f, RiseTo(0, 0.3f)});
    Frames(5);
    EXPECT_FALSE(ChooseShown()) << "still gliding: more than 0.01 away";
    EXPECT_EQ(PlayedCount("reaction"), 0);
    Seconds(1.0f);
    EXPECT_TRUE(ChooseShown());
    // A second spent seated separates an arrival from a state: the reaction belongs to the moment
    // of arrival, so the count has to stay at 1.
    Seconds(1.0f);
    EXPECT_EQ(PlayedCount("reaction"), 1) << "staying seated plays nothing more";

    PressOn(0);  // out of the mouth...
    EXPECT_FALSE(ChooseShown());
    HoldAt({0.0f, 0.0f});
    ReleaseAt({0.0f, 0.0f});
    Seconds(1.0f);
    EXPECT_FALSE(ChooseShown()) << "no set in the mouth: no choice to offer";
    DropIntoMouth(0);  // ...and back
    EXPECT_TRUE(ChooseShown());
    EXPECT_EQ(PlayedCount("reaction"), 2);
}

TEST_F(InsertTest, ChooseThisStoresTheTeethCompletesOnceAndShowsTheFinishScreen) {
    // Showing the button by hand lets the press reach its handler with an empty mouth, which must
    // complete nothing.
    Must(hud->chooseThisButton).gameObject().SetActive(true);
    EXPECT_TRUE(Must(hud->chooseThisButton).Click());
    EXPECT_EQ(Count<CompletedEvent>(), 0u) << "nothing in the mouth: the press does nothing";
    Must(hud->chooseThisButton).gameObject().SetActive(false);

    DropIntoMouth(2);
    ASSERT_TRUE(ChooseShown());
    ASSERT_TRUE(Must(hud->chooseThisButton).Click());
    // The click itself adds the completed marker, hides the button and stores the teeth, before
    // another frame runs. The win sound and the finish screen answer the marker and need the
    // frames that follow.
    EXPECT_EQ(Count<CompletedEvent>(), 1u);
    EXPECT_FALSE(ChooseShown());
    EXPECT_TRUE(SceneComponents::LevelManager::Instance().teethComplete);
    const auto& carried = SceneComponents::ZombieManager::Instance().zombieTooth;
    const auto& chosen = Must(Must(Tooth(2).ToothPrefab).GetComponent<SceneComponents::TeethIformation>()).teethStruct;
    EXPECT_EQ(carried.teethTop, chosen.teethTop);
    EXPECT_EQ(carried.teethBottom, chosen.teethBottom);
    EXPECT_TRUE(carried.IsEmpty()) << "reads as set";
    EXPECT_FALSE(Must(hud->finishScreenParent).ActiveSelf());
    Frames(2);
    EXPECT_EQ(PlayedCount("win"), 1);
    EXPECT_TRUE(Must(hud->finishScreenParent).ActiveSelf());
    EXPECT_TRUE(Must(hud->teethCheckMark).enabled);
    EXPECT_FALSE(Must(hud->handCheckMark).enabled);
    EXPECT_FALSE(Must(hud->stamp).enabled);
    // With the teeth done and the hand still open, the bar stands at one third.
    EXPECT_FLOAT_EQ(Must(hud->progressBar).fillAmount(), 1.0f / 3.0f);
    EXPECT_TRUE(System<Teeth::Systems::ToothMoveSystem>().InterfaceShown());

    // Completion outlasts the press on the button: a spare can no longer be picked up, and the set
    // already in the mouth must not play its reaction again.
    PressOn(0);  // picking is over, and the mouth is told to close
    EXPECT_TRUE(Tooth(0).ToParentTransform);
    EXPECT_FALSE(Insert());
    Seconds(1.0f);
    EXPECT_EQ(PlayedCount("reaction"), 1);
    EXPECT_FALSE(ChooseShown()) << "the button stays hidden after the press";
}

}  // namespace
}  // namespace TeethTest
