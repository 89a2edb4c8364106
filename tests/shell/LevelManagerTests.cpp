/*
 * Plays whole days through the level manager and checks the order of scenes, the pay, the patient
 * and what a restart keeps. A day is three operation scenes and then the office; LoadNextLevel
 * moves along the day and ReturnToGameplay leaves the office for the next one. Both only ask for a
 * scene, so the helpers run a frame after each call to let the switch happen. Money goes through
 * the stored preferences, while the day's progress, the patient and the tutorial flag live in
 * memory.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"
#include "platform/store/Prefs.h"
#include "shell/SceneComponents/AnalyticsManager.h"
#include "shell/SceneComponents/GameManager.h"
#include "shell/SceneComponents/LevelManager.h"
#include "shell/SceneComponents/MoneyManager.h"
#include "shell/SceneComponents/ZombieManager.h"
#include "tests/shell/ShellFixture.h"

namespace ShellTest {
namespace {

using namespace SceneComponents;
using Platform::GameObject;

// Records what the office sees each time it starts up: {money, patient}.
class OfficeProbe final : public Platform::Cloneable<OfficeProbe, Platform::Behaviour> {
public:
    // The pointer is null until the scene's builder assigns it after AddComponent, and an Awake
    // before that would record nothing. The single record expected below therefore also shows that
    // Awake runs once the builder has set the field.
    void Awake() override {
        if (seen) seen->push_back({MoneyManager::Money(), ZombieManager::Instance().zombieIndex});
    }
    std::vector<std::pair<int, int>>* seen = nullptr;
};

class LevelManagerTest : public ShellFixture {
protected:
    // Scene 1 is running and the level manager has started, as after the boot.
    LevelManager& StartInSceneOne() {
        Scenes().LoadSceneNow(1);
        LevelManager& levels = LevelManager::Instance();
        // One frame lets the manager's start run. Start clears the operation flags, so a test that
        // set them earlier would lose them.
        Frames();
        return levels;
    }
    void Next() {
        // Without the frame that follows, the active scene would still be the old one and a second
        // call would skip a scene.
        LevelManager::Instance().LoadNextLevel();
        Frames();
    }
    void NextDay() {
        LevelManager::Instance().ReturnToGameplay();
        Frames();
    }
};

TEST_F(LevelManagerTest, DaysRotateTheirOpeningScene) {
    enum class Step { Next, ReturnToGameplay };
    struct Row {
        Step step;
        int scene;
    };
    // Four days: 1 2 3 / office / 2 3 1 / office / 3 1 2 / office / 1 2 3 / office.
    const std::vector<Row> table = {
        {Step::Next, 2}, {Step::Next, 3}, {Step::Next, 4}, {Step::ReturnToGameplay, 2},
        {Step::Next, 3}, {Step::Next, 1}, {Step::Next, 4}, {Step::ReturnToGameplay, 3},
        {Step::Next, 1}, {Step::Next, 2}, {Step::Next, 4}, {Step::ReturnToGameplay, 1},
        {Step::Next, 2}, {Step::Next, 3}, {Step::Next, 4},
    };
    LevelManager& levels = StartInSceneOne();
    int officeVisits = 0;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].step == Step::Next) {
            // All three flags are set before each step, so finding them cleared in the office
            // shows that the day's end did it. It also shows that the flags do not influence which
            // scene comes next.
            levels.SetTeethComplete();
            levels.SetLimbComplete();
            levels.SetTrepanationComplete();
            Next();
        } else {
            NextDay();
        }
        ASSERT_EQ(ActiveScene(), table[i].scene) << "step " << i;
        if (table[i].scene == LevelManager::OfficeSceneIndex) {
            ++officeVisits;
            EXPECT_FALSE(levels.teethComplete || levels.limbComplete || levels.trepanationComplete) << "step " << i;
            EXPECT_EQ(levels.LevelsCompleted(), 0);
            // Four visits bring the index to 4, its highest value; a fifth would wrap it to 0.
            EXPECT_EQ(ZombieManager::Instance().zombieIndex, officeVisits);
            // The starting grant of 200 plus 300 for each finished day: 500, 800, 1100 and 1400.
            EXPECT_EQ(MoneyManager::Money(), 200 + 300 * officeVisits);
        }
    }
    // Makes sure the office checks inside the loop really ran, once per day.
    EXPECT_EQ(officeVisits, 4);
}

TEST_F(LevelManagerTest, FreshStoreEntersTheFirstOfficeWith500AndTheNextPatient) {
    std::vector<std::pair<int, int>> seen;
    sceneContent[4] = [&seen](Platform::Scene&) {
        GameObject::Create("Office").AddComponent<OfficeProbe>().seen = &seen;
    };
    StartInSceneOne();
    Next();
    Next();
    // Nothing has asked for the money service yet: the day end is its first use.
    EXPECT_EQ(runtime->FindObjectOfType<MoneyManager>(), nullptr);
    // Read straight from the store, because asking the service would create it and give the grant
    // too early. The next step then gives 200 and pays 300, which makes the 500 seen by the
    // office.
    EXPECT_EQ(Platform::Prefs::GetInt("Money"), 0);
    Next();

    ASSERT_EQ(ActiveScene(), 4);
    // One office start, which already sees the day's pay and the next patient.
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{500, 1}}));
    EXPECT_EQ(Platform::Prefs::GetInt("Money"), 500);
    EXPECT_EQ(Platform::Prefs::GetInt("StartedMoney"), 1);
}

TEST_F(LevelManagerTest, RestartKeepsMoneyAndUpgradesButOpensWithSceneOneAndTheFirstPatient) {
    // Restart builds a new store object, so an in-memory store would come back empty; only a file
    // carries values over.
    UseStoreFile();
    StartInSceneOne();
    Next();
    Next();
    Next();
    ASSERT_EQ(ActiveScene(), 4);
    // 500 less 150 leaves the 350 expected after the restart.
    ASSERT_TRUE(MoneyManager::Instance().SubMoney(150));
    GameManager::SetFurnitureIndex(1);
    GameManager::SetRoomIndex(2);
    // Changed away from its starting value, so the check after the restart shows that the flag is
    // not stored.
    ZombieManager::Instance().tutorial = false;
    NextDay();
    Next();
    ASSERT_EQ(ActiveScene(), 3);  // closed in the middle of day 2

    Restart();
    sceneContent[0] = [](Platform::Scene&) { GameObject::Create("Analytics").AddComponent<AnalyticsManager>(); };
    Scenes().LoadSceneNow(0);
    for (int i = 0; i < 10 && ActiveScene() != 1; ++i) Frames();
    ASSERT_EQ(ActiveScene(), 1);
    Frames();  // the level manager starts

    EXPECT_EQ(MoneyManager::Instance().GetMoney(), 350);  // no second starting grant
    EXPECT_EQ(GameManager::FurnitureIndex(), 1);
    EXPECT_EQ(GameManager::RoomIndex(), 2);
    // The second run begins a first day again, although the first run was closed in day 2, which
    // had opened with scene 2.
    EXPECT_EQ(ZombieManager::Instance().zombieIndex, 0);
    EXPECT_TRUE(ZombieManager::Instance().tutorial);
    Next();
    EXPECT_EQ(ActiveScene(), 2);
    Next();
    EXPECT_EQ(ActiveScene(), 3);
    Next();
    EXPECT_EQ(ActiveScene(), 4);
    // The 350 that was kept plus one day's pay of 300.
    EXPECT_EQ(MoneyManager::Money(), 650);
}

TEST_F(LevelManagerTest, TwoCallsBeforeTheSwitchSkipAScene) {
    LevelManager& levels = StartInSceneOne();
    // Each call advances the count at once, but the scene changes only in the next frame. The
    // first asks for scene 2, the second replaces that with scene 3, and both count as completed.
    levels.LoadNextLevel();
    levels.LoadNextLevel();
    Frames();
    EXPECT_EQ(ActiveScene(), 3);
    EXPECT_EQ(levels.LevelsCompleted(), 2);
    // The office comes one operation early, with the day's pay.
    Next();
    EXPECT_EQ(ActiveScene(), 4);
    EXPECT_EQ(MoneyManager::Money(), 500);
    NextDay();
    // The shortened day still counts as a day, so the next one opens with scene 2 as usual.
    EXPECT_EQ(ActiveScene(), 2);
}

TEST_F(LevelManagerTest, StartAndResetClearTheDayButKeepItsOpeningScene) {
    // An authored manager with stale flags: its start clears them.
    sceneContent[1] = [](Platform::Scene&) {
        auto& authored = GameObject::Create("Levels").AddComponent<LevelManager>();
        authored.teethComplete = true;
        authored.trepanationComplete = true;
    };
    LevelManager& levels = StartInSceneOne();
    // The authored name, without a SINGLETON prefix, shows that Instance found this object and did
    // not make another.
    EXPECT_EQ(levels.gameObject().name(), "Levels");
    EXPECT_FALSE(levels.teethComplete);
    EXPECT_FALSE(levels.trepanationComplete);

    // Day 2 (opening with 2), one operation in.
    Next();
    Next();
    Next();
    NextDay();
    Next();
    ASSERT_EQ(ActiveScene(), 3);
    levels.SetLimbComplete();
    // Sets the completed count from 1 back to 0 but leaves the opening scene at 2, so the day
    // begins again without becoming day 1.
    levels.Reset();
    EXPECT_FALSE(levels.limbComplete);
    EXPECT_EQ(levels.LevelsCompleted(), 0);
    EXPECT_EQ(levels.StartLevelIndex(), 2);
    EXPECT_EQ(levels.NextLevelIndex(), 2);
    // With the count at 0 in a day that opens with 2, the next scene is 3. Without the reset it
    // would have been 1.
    Next();
    EXPECT_EQ(ActiveScene(), 3);
}

}  // namespace
}  // namespace ShellTest
