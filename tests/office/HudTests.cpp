// The office HUD: what its rows and balance say, when a row can be pressed,
// what a purchase does (money, level, camera, swap, reveal), the decor unlock,
// the last upgrade, the interior, and leaving the office.

#include <gtest/gtest.h>

#include "platform/scene/Runtime.h"
#include "tests/office/OfficeSceneFixture.h"

namespace OfficeTest {
namespace {

class HudTest : public OfficeSceneFixture {
protected:
    Office::Systems::EmitterSystem& Emitter() { return System<Office::Systems::EmitterSystem>(); }
    // Checks a row as the player sees it. The level text is the number of the upgrade on offer,
    // one more than the number bought; "-" stands for a locked row and "MAX" for a finished track.
    void ExpectRow(const Row& row, const std::string& cost, const std::string& level, bool interactable) {
        EXPECT_EQ(TextOf(row.costText), cost);
        EXPECT_EQ(TextOf(row.levelText), level);
        EXPECT_EQ(Interactable(row), interactable);
    }
    // Returns a copy of the one pending flight. With none pending the count check fails and an
    // empty event comes back, so the caller's comparisons still run.
    CameraPositionEvent OnlyFlight() {
        EXPECT_EQ(Count<CameraPositionEvent>(), 1u);
        for (auto [entity, flight] : World().Filter<CameraPositionEvent>()) return flight;
        return {};
    }
};

// The day's end credits the pay and loads the office: 200 granted to a fresh
// game and 300 for the day.
TEST_F(HudTest, TheFirstOfficeOfAFreshGame) {
    // Has to be set before the third LoadNextLevel brings up scene 4, or the office would open
    // without its content.
    sceneContent[4] = [this](Platform::Scene&) { LoadOfficeContent(); };
    Boot();
    auto& levels = SceneComponents::LevelManager::Instance();
    Frames();  // its start
    // Each step needs its own frame, because a requested load is only pending until a frame runs.
    for (int operation = 0; operation < 3; ++operation) {
        levels.LoadNextLevel();
        Frames();
    }
    ASSERT_EQ(ActiveScene(), 4);
    Frames();
    EXPECT_EQ(TextOf(Hud().moneyText), "500$");
    ExpectRow(Hud().furnitureUpgrade, "100$", "1", true);
    ExpectRow(Hud().decorUpgrade, "locked", "-", false);
    ExpectRow(Hud().interiorUpgrade, "120$", "1", true);
}

TEST_F(HudTest, ARowCanBePressedOnlyWhileItsPriceIsBelowTheBalance) {
    // The price is 100 and the comparison is strict: a balance of exactly 100 cannot buy, while
    // 101 buys and leaves 1.
    struct Case {
        int money;
        bool interactable;
    } cases[] = {{99, false}, {100, false}, {101, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.money);
        StartOffice({}, c.money);
        EXPECT_EQ(Interactable(Hud().furnitureUpgrade), c.interactable);
        EXPECT_EQ(Press(Hud().furnitureUpgrade), c.interactable);
        EXPECT_EQ(MoneyManager::GetMoney(), c.interactable ? c.money - 100 : c.money);
        EXPECT_EQ(GameManager::FurnitureIndex(), c.interactable ? 1 : 0);
    }
}

TEST_F(HudTest, AFurniturePurchasePaysStoresFliesSwapsAndRefreshes) {
    StartOffice();
    ASSERT_TRUE(Press(Hud().furnitureUpgrade));
    EXPECT_EQ(MoneyManager::GetMoney(), 400);
    EXPECT_EQ(TextOf(Hud().moneyText), "400$") << "the balance notification rewrote it";
    EXPECT_EQ(GameManager::FurnitureIndex(), 1);
    const CameraPositionEvent flight = OnlyFlight();
    EXPECT_EQ(flight.CameraPosition, FurniturePosition(0));
    EXPECT_EQ(flight.CameraRotation, FurnitureRotation(0));
    // The loop body would pass unseen if there were no swap at all; the count after it rules that
    // out. The AnimateEvent has to sit on the same entity, since a swap without one keeps waiting.
    for (auto [entity, swap] : World().Filter<ReadyToAnimateEvent>()) {
        EXPECT_EQ(swap.HideGameObject.Get(), oldFurniture[0]);
        EXPECT_EQ(swap.ShowGameObject.Get(), newFurniture[0]);
        EXPECT_TRUE(World().Has<AnimateEvent>(entity));
    }
    EXPECT_EQ(Count<ReadyToAnimateEvent>(), 1u);
    EXPECT_EQ(Growers(*newFurniture[0]), 1);
    // The row now offers the second upgrade, and 400 is still above its price of 200.
    ExpectRow(Hud().furnitureUpgrade, "200$", "2", true);
    ExpectRow(Hud().interiorUpgrade, "120$", "1", true);
}

TEST_F(HudTest, DecorOpensOnTheRefreshAfterTheThirdFurniturePurchase) {
    StartOffice({}, 5000);
    for (int bought = 1; bought <= 3; ++bought) {
        ASSERT_TRUE(Press(Hud().furnitureUpgrade)) << bought;
        // After one and two purchases the row has to stay locked. The third opens it with no
        // further action from the test.
        if (bought < 3) ExpectRow(Hud().decorUpgrade, "locked", "-", false);
    }
    ExpectRow(Hud().decorUpgrade, "150$", "1", true);
    ASSERT_TRUE(Press(Hud().decorUpgrade));
    EXPECT_EQ(GameManager::DecorIndex(), 1);
    EXPECT_EQ(MoneyManager::GetMoney(), 5000 - 100 - 200 - 300 - 150);
    ExpectRow(Hud().decorUpgrade, "300$", "2", true);
}

TEST_F(HudTest, TheLastUpgradeOfATrackShowsMaxAndStillFliesThere) {
    // Three upgrades are already stored, so the row offers the fourth and last one at 400.
    StartOffice({}, 5000, /*furniture=*/3);
    ExpectRow(Hud().furnitureUpgrade, "400$", "4", true);
    ASSERT_TRUE(Press(Hud().furnitureUpgrade));
    ExpectRow(Hud().furnitureUpgrade, "", "MAX", false);
    EXPECT_EQ(OnlyFlight().CameraPosition, FurniturePosition(3));
    // A handler reached anyway at the maximum buys nothing.
    Emitter().OnFurniturePurchase();
    // Both values are what the one real purchase left: level 4, and 5000 - 400 = 4600.
    EXPECT_EQ(GameManager::FurnitureIndex(), 4);
    EXPECT_EQ(MoneyManager::GetMoney(), 4600);
}

TEST_F(HudTest, TheInteriorAppliesItsSetAtOnceAndMovesNoCamera) {
    StartOffice({}, 5000);
    ASSERT_TRUE(Press(Hud().interiorUpgrade));
    // The stored room index counts from 1, unlike the furniture and decor levels: one purchase
    // makes it 2, and the set shown is at position 2 - 1 = 1 of the list.
    EXPECT_EQ(GameManager::RoomIndex(), 2);
    EXPECT_EQ(Must(room).materials[0], interiorMaterials[1][0]) << "applied in the same frame";
    EXPECT_EQ(Count<CameraPositionEvent>(), 0u);
    EXPECT_EQ(Count<ReadyToAnimateEvent>(), 0u);
    ExpectRow(Hud().interiorUpgrade, "240$", "2", true);
    ASSERT_TRUE(Press(Hud().interiorUpgrade));
    // Two purchases finish the track, leaving 5000 - 120 - 240 = 4640.
    ExpectRow(Hud().interiorUpgrade, "", "MAX", false);
    EXPECT_EQ(MoneyManager::GetMoney(), 5000 - 120 - 240);
}

// A stored level below the list reads as none bought; buying stores the next
// level from there, so the purchase is not lost to the stored value.
TEST_F(HudTest, APurchaseFromAStoredLevelOutsideTheListStoresTheNextLevel) {
    StartOffice({}, 500, /*furniture=*/-5);
    ExpectRow(Hud().furnitureUpgrade, "100$", "1", true);
    ASSERT_TRUE(Press(Hud().furnitureUpgrade));
    // The level is counted from the clamped value, 0 + 1 = 1. Adding one to the stored -5 would
    // give -4, which still reads as none bought, and the money would be gone for nothing.
    EXPECT_EQ(GameManager::FurnitureIndex(), 1);
    ExpectRow(Hud().furnitureUpgrade, "200$", "2", true);
}

TEST_F(HudTest, TheNextDayButtonDetachesTheBalanceAndStartsTheNextDay) {
    StartOffice();
    MoneyManager& money = MoneyManager::Instance();
    EXPECT_EQ(money.onMoneyChanged.ListenerCount(), 1u);
    ASSERT_TRUE(Must(Hud().nextDayButton).Click());
    // The handler is gone as soon as the button is clicked, while the load is still pending, so no
    // balance change in between can reach the office.
    EXPECT_EQ(money.onMoneyChanged.ListenerCount(), 0u);
    EXPECT_TRUE(runtime->Scenes().IsLoadPending());
    Frames();
    EXPECT_EQ(ActiveScene(), SceneComponents::LevelManager::Instance().NextLevelIndex());
    money.AddMoney(10);  // nothing of the office is called any more
    EXPECT_EQ(MoneyManager::GetMoney(), 510);
}

TEST_F(HudTest, LeavingTheOfficeAnotherWayStillDetachesTheBalance) {
    StartOffice();
    MoneyManager& money = MoneyManager::Instance();
    // With a second listener present, clearing the whole list would give 0 and fail the count
    // below.
    money.onMoneyChanged.AddListener([] {});  // someone else's, added after the office's
    GameObject::Destroy(Startup().gameObject());
    Frames();
    EXPECT_EQ(money.onMoneyChanged.ListenerCount(), 1u) << "only the office's own handler goes";
    // The count does not tell which of the two handlers is left. This change calls the remaining
    // one after the office's object has been destroyed.
    money.AddMoney(1);
}

}  // namespace
}  // namespace OfficeTest
