// Putting a new item in: the tray and its slides, the trepanation's snap line and
// drag plane, the item's glide, the seated test with its reaction sound, and the
// choose-this press that fastens the item and ends picking.

#include <gtest/gtest.h>

#include <set>

#include "tests/trepanation/TrepanationSceneFixture.h"
#include "trepanation/SceneComponents/ItemUc.h"
#include "trepanation/Systems/MoveSystem.h"

namespace TrepanationTest {
namespace {

using Trepanation::Systems::MoveSystem;

// Each test starts from a running scene with the skull still closed, drives the systems through
// pointer presses and holds, and reads the outcome from the item components, the transforms and
// the HUD button.
class InsertTest : public TrepanationSceneFixture {
protected:
    void SetUp() override {
        TrepanationSceneFixture::SetUp();
        StartScene();
        Seconds(0.5f);  // the brain's trigger has seen it inside
    }
    // The order matters: the brain comes out of a skull that is already open. The 2.0f after it
    // leaves the tray time to finish sliding in, so items can be picked from their final tray
    // points.
    void OpenInsertPhase() {
        OpenSkull(0.5f);
        TakeBrainOut(2.0f);
    }
    // Returns the first tray found. With none, the throw fails the test at once, since a reference
    // cannot stand for "no tray".
    Platform::Transform& Tray() {
        for (auto [entity, tray] : World().Filter<TrayComponent>()) return Must(tray.Transform);
        throw std::logic_error("no tray");
    }
    glm::vec3 PositionOf(std::size_t index) { return Must(Item(index).Transform).Position(); }
    // Read live from the item's tray anchor, so the value moves with the tray; compare it only
    // with positions taken at the same moment.
    glm::vec3 TrayPointOf(std::size_t index) { return Must(Item(index).StartParentTransform).Position(); }
    bool ChooseShown() { return Must(hud->chooseThisButton).gameObject().ActiveSelf(); }
};

TEST_F(InsertTest, TheTrayOffersThreeDistinctItemsAndSlidesInOnceTheBrainIsOutAndBackOnceFastened) {
    ASSERT_EQ(Count<ItemComponent>(), 3u);
    std::set<std::string> offered;
    for (ItemComponent* item : Items()) {
        const GameObject& object = Must(item->Transform).gameObject();
        // The set drops duplicates, so two items of the same name would leave a size of 2 below.
        offered.insert(object.name());
        EXPECT_NE(object.GetComponent<Trepanation::SceneComponents::ItemUc>(), nullptr);
        EXPECT_EQ(item->Speed, 1000.0f);
        EXPECT_EQ(item->CurrentParentTransform, item->StartParentTransform);
        // Without a parent link, the riding along checked further down must come from the item
        // being moved to its tray point, not from the transform hierarchy.
        EXPECT_EQ(object.transform().Parent(), nullptr) << "not a child of the tray";
    }
    EXPECT_EQ(offered.size(), 3u);

    OpenSkull(1.0f);
    EXPECT_EQ(Tray().Position(), data->trayStartPosition) << "waits until the brain is out";
    TakeBrainOut(2.0f);
    EXPECT_TRUE(Operation::Arrived(Tray().Position(), data->trayInsertPosition));
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(PositionOf(i), TrayPointOf(i)) << "rides along";

    // Item 1 is the one fastened, which leaves item 0 to show that an unchosen item goes back with
    // the tray.
    DropIntoHead(1);
    ASSERT_TRUE(Must(hud->chooseThisButton).Click());
    Seconds(2.0f);
    EXPECT_TRUE(Operation::Arrived(Tray().Position(), data->trayStartPosition));
    EXPECT_EQ(PositionOf(0), TrayPointOf(0));
    EXPECT_TRUE(Operation::Arrived(PositionOf(1), Socket().Position())) << "the chosen item stays in the head";
}

TEST_F(InsertTest, AnItemSnapsInATenthShortOfTheSocketAlongXAndFollowsThePointerAboveTheTrayOtherwise) {
    OpenInsertPhase();
    PressOn(0);
    EXPECT_FALSE(Item(0).ToParentTransform);
    // In the hand the speed is 10, against 1000 for an item resting on the tray.
    EXPECT_EQ(Item(0).Speed, 10.0f);
    // Offsets count from the socket's x and the snap line lies at -0.1, so -0.11 is just short of
    // it and -0.09 below is just past it.
    HoldAt({ReachX(0, -0.11f), 0.0f});
    EXPECT_FALSE(Item(0).Attached);
    const glm::vec3 follow = Item(0).NewPosition;
    EXPECT_NEAR(follow.x, Socket().Position().x - 0.11f, 1e-3f);
    EXPECT_NEAR(follow.y, TrayPointOf(0).y + 0.3f, 1e-5f) << "the drag plane is 0.3 above the tray point";
    EXPECT_NEAR(follow.z, Item(0).StartMovePosition.z, 1e-4f);

    HoldAt({ReachX(0, -0.09f), 0.0f});
    EXPECT_TRUE(Item(0).Attached);
    EXPECT_EQ(Item(0).CurrentParentTransform.Get(), &Socket());
    // Once attached, the target is exactly the socket; the pointer's remaining 0.09 no longer
    // enters into it.
    EXPECT_EQ(Item(0).NewPosition, Socket().Position());
    EXPECT_EQ(System<MoveSystem>().HeadPointX(), std::optional<float>(Socket().Position().x));

    HoldAt({ReachX(0, -0.3f), 0.0f});  // back short of the line: out of the head again
    EXPECT_FALSE(Item(0).Attached);
    EXPECT_EQ(Item(0).CurrentParentTransform, Item(0).StartParentTransform);
    // The pointer lets go where it already was, so the release alone sends the unattached item
    // back to its tray point.
    ReleaseAt({ReachX(0, -0.3f), 0.0f});
    Seconds(1.0f);
    EXPECT_TRUE(Operation::Arrived(PositionOf(0), TrayPointOf(0)));
}

TEST_F(InsertTest, AnItemTurnsWithItsAnchorButKeepsItsScale) {
    OpenInsertPhase();
    // The anchor gets a visible turn and scale, so an item that ignored the turn or took over the
    // scale would fail the checks below.
    Socket().SetLocalRotation(glm::angleAxis(glm::radians(40.0f), glm::vec3(0, 1, 0)));
    Socket().SetLocalScale(glm::vec3(2.0f));
    const glm::vec3 scale = Must(Item(2).Transform).LocalScale();
    DropIntoHead(2, 2.0f);
    EXPECT_NEAR(glm::dot(Must(Item(2).Transform).Rotation(), Socket().Rotation()), 1.0f, 1e-5f);
    EXPECT_EQ(Must(Item(2).Transform).LocalScale(), scale);
}

TEST_F(InsertTest, TheChooseButtonShowsWhileAnItemRestsInTheHeadAndItsPressFastensIt) {
    OpenInsertPhase();
    EXPECT_FALSE(ChooseShown());
    PressOn(0);
    // 0.05 beyond the socket is past the snap line, so the release leaves the item attached and
    // gliding into the head.
    HoldAt({ReachX(0, 0.05f), 0.0f});
    ReleaseAt({ReachX(0, 0.05f), 0.0f});
    Frames(3);
    EXPECT_FALSE(ChooseShown()) << "still gliding: more than 0.01 away";
    Seconds(1.0f);
    EXPECT_TRUE(ChooseShown());
    Seconds(1.0f);
    EXPECT_EQ(PlayedCount("reaction"), 1) << "one reaction for coming to rest, none for staying";

    // On an empty head this press would clear ToParentTransform; that it stays true shows the item
    // was not picked up.
    PressOn(1);
    EXPECT_TRUE(Item(1).ToParentTransform) << "another item sits in the head";
    Pointer(false, Anywhere);
    Frames();

    ASSERT_TRUE(Must(hud->chooseThisButton).Click());
    // No frame runs between the click and these two checks, so the press itself must add the
    // marker and hide the button.
    EXPECT_EQ(Count<FastenEvent>(), 1u);
    EXPECT_FALSE(ChooseShown());
    // The first press hid the button, so it is shown by hand to let a second click through.
    Must(hud->chooseThisButton).gameObject().SetActive(true);
    ASSERT_TRUE(Must(hud->chooseThisButton).Click());
    EXPECT_EQ(Count<FastenEvent>(), 1u) << "one marker, however often it is pressed";
    Seconds(0.5f);
    EXPECT_FALSE(ChooseShown()) << "the item stays seated, the button stays hidden";

    PressOn(0);  // picking is over
    EXPECT_TRUE(Item(0).ToParentTransform);
    EXPECT_TRUE(Item(0).Attached);
}

}  // namespace
}  // namespace TrepanationTest
