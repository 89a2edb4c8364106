/*
 * Checks the stored balance, the starting grant, the change notification and the stored room and
 * furniture choices. The grant of 200 is given when the money service is first created, and the
 * key StartedMoney records that it was given. Tests that restart the app switch to a store file
 * first, and one group kills a child process in the middle of the grant to see what the file is
 * worth afterwards. Notifications are counted by a listener that writes into the fixture.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "platform/store/Prefs.h"
#include "shell/SceneComponents/GameManager.h"
#include "shell/SceneComponents/MoneyManager.h"
#include "tests/shell/ShellFixture.h"

namespace ShellTest {
namespace {

using namespace SceneComponents;
using Platform::Prefs;

class MoneyTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        Scenes().LoadSceneNow(1);
    }
    // Counts onMoneyChanged from now on.
    int& CountNotifications(MoneyManager& money) {
        // The listener keeps a pointer to the fixture. That holds because TearDown ends the
        // runtime, and the service with it, before the fixture is destroyed.
        money.onMoneyChanged.AddListener([this] { ++notifications; });
        return notifications;
    }
    int notifications = 0;
};

TEST_F(MoneyTest, StartingGrantIsGivenOnceAcrossRestarts) {
    UseStoreFile();
    // Checked before the first Instance call, since that call gives the grant and writes the key.
    EXPECT_FALSE(Prefs::HasKey("StartedMoney"));
    EXPECT_EQ(MoneyManager::Instance().GetMoney(), 200);
    EXPECT_EQ(Prefs::GetInt("StartedMoney"), 1);

    Restart();
    Scenes().LoadSceneNow(1);
    MoneyManager& money = MoneyManager::Instance();
    EXPECT_EQ(MoneyManager::Money(), 200);
    // Spent down to nothing, the balance stays 0 after another restart.
    ASSERT_TRUE(money.SubMoney(200));
    // A missing balance also reads as 0, so the amount cannot tell a spent grant from one not yet
    // given. The StartedMoney key makes that difference.
    Restart();
    Scenes().LoadSceneNow(1);
    MoneyManager::Instance();
    EXPECT_EQ(MoneyManager::Money(), 0);
}

// The app is killed at a write of the starting grant; the next start must end
// with the grant given exactly once.
class GrantKillTest : public MoneyTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(GrantKillTest, TheNextStartHasTheGrantOnce) {
    // Has to come before the fork, so that the child writes to the same file the parent opens
    // later.
    UseStoreFile();
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The hook runs after the named key has been written. SIGKILL ends the child with no
        // destructors or flushing, so only what the store had already handed to the system is
        // left.
        store->SetAfterWrite([](std::string_view key) {
            if (key == GetParam()) raise(SIGKILL);
        });
        MoneyManager::Instance();
        // Reached only when the named key was not written. _exit keeps the child out of the test
        // framework's own shutdown, and the signal check in the parent then fails.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

    // Opens the file again, so the parent sees what the child left and not its own earlier view of
    // the store.
    Restart();
    Scenes().LoadSceneNow(1);
    MoneyManager::Instance();
    // A lost grant would show 0 here and a repeated one 400.
    EXPECT_EQ(MoneyManager::Money(), 200);
    EXPECT_EQ(Prefs::GetInt("StartedMoney"), 1);
}

// One run for each of the two keys the grant writes; the key also becomes the name of the run.
INSTANTIATE_TEST_SUITE_P(AtEachWrite, GrantKillTest, ::testing::Values("StartedMoney", "Money"),
                         [](const auto& test) { return std::string(test.param); });

TEST_F(MoneyTest, SubMoneyPaysOnlyWhatTheBalanceCovers) {
    struct Row {
        int balance;
        int price;
        bool pays;
        int balanceAfter;
    };
    const Row rows[] = {
        {100, 100, true, 0},  // exactly enough
        {99, 100, false, 99}, {500, 120, true, 380}, {0, 0, true, 0}, {0, 1, false, 0},
    };
    // Created before the loop, so the grant is already in the store when the rows set their own
    // balances.
    MoneyManager& money = MoneyManager::Instance();
    int& count = CountNotifications(money);
    for (const Row& row : rows) {
        SCOPED_TRACE("balance " + std::to_string(row.balance) + ", price " + std::to_string(row.price));
        MoneyManager::SetMoney(row.balance);
        count = 0;
        EXPECT_EQ(money.SubMoney(row.price), row.pays);
        EXPECT_EQ(MoneyManager::Money(), row.balanceAfter);
        // A refused payment leaves the balance alone and notifies nobody. A price of 0 at balance
        // 0 is a payment like the others and notifies once.
        EXPECT_EQ(count, row.pays ? 1 : 0);
    }
}

TEST_F(MoneyTest, AddMoneyNotifiesAndTheStaticSetterDoesNot) {
    MoneyManager& money = MoneyManager::Instance();
    int& count = CountNotifications(money);
    money.AddMoney(300);
    // The grant of 200 plus 300.
    EXPECT_EQ(MoneyManager::Money(), 500);
    EXPECT_EQ(count, 1);
    MoneyManager::SetMoney(42);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(Prefs::GetInt("Money"), 42);
    money.InvokeOnMoneyChanged();
    EXPECT_EQ(count, 2);
}

TEST_F(MoneyTest, RoomIndexReadsOneForAStoredZero) {
    // Nothing is stored yet, and a missing key reads as 0, which the getter turns into 1.
    EXPECT_EQ(GameManager::RoomIndex(), 1);
    GameManager::SetRoomIndex(3);
    EXPECT_EQ(GameManager::RoomIndex(), 3);
    GameManager::SetRoomIndex(0);
    EXPECT_EQ(GameManager::RoomIndex(), 1);
    EXPECT_EQ(Prefs::GetInt("RoomIndex"), 0);  // written unchanged
}

TEST_F(MoneyTest, ResetValuesRestoresDefaultsSilently) {
    MoneyManager& money = MoneyManager::Instance();
    money.AddMoney(700);
    GameManager::SetFurnitureIndex(3);
    GameManager::SetDecorIndex(2);
    GameManager::SetRoomIndex(4);
    // Listening starts after AddMoney, so the count covers only the reset.
    int& count = CountNotifications(money);

    GameManager::Instance().ResetValues();
    EXPECT_EQ(GameManager::FurnitureIndex(), 0);
    EXPECT_EQ(GameManager::DecorIndex(), 0);
    EXPECT_EQ(GameManager::RoomIndex(), 1);
    // Read from the store itself: the getter would show 1 for a stored 0 as well.
    EXPECT_EQ(Prefs::GetInt("RoomIndex"), 1);
    EXPECT_EQ(MoneyManager::Money(), 200);
    // The marker stays, so the reset balance of 200 is not followed by another grant at the next
    // start.
    EXPECT_EQ(Prefs::GetInt("StartedMoney"), 1);
    EXPECT_EQ(count, 0);
}

TEST_F(MoneyTest, MuteLastsForTheRunOnly) {
    // With a file behind it the store survives the restart, so the lost mute shows that the flag
    // was not written there.
    UseStoreFile();
    GameManager::Instance().mute = true;
    for (int scene : {2, 3}) {
        Scenes().LoadScene(scene);
        Frames();
        EXPECT_TRUE(GameManager::Instance().mute) << "scene " << scene;
    }
    Restart();
    Scenes().LoadSceneNow(1);
    EXPECT_FALSE(GameManager::Instance().mute);
}

}  // namespace
}  // namespace ShellTest
