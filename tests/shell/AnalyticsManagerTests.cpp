/*
 * Runs the analytics manager through the boot scene and through its reporting calls, then checks
 * what reached the event log, the info log, the active scene and the time scale. The class below
 * puts an AnalyticsManager into scene 0, and Boot steps frames until that manager has moved the
 * app on to scene 1. Tests that need no boot load scene 1 directly and let Instance make the
 * manager. The two analytics services are shared state, so expected counts run from the start of a
 * test and repeated reports are compared with a count taken just before.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/analytics/AppAnalytics.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"
#include "platform/time/Time.h"
#include "shell/SceneComponents/AnalyticsManager.h"
#include "shell/SceneComponents/LevelManager.h"
#include "tests/shell/ShellFixture.h"

namespace ShellTest {
namespace {

using namespace SceneComponents;
using Platform::GameObject;
using Platform::LogLevel;

class AnalyticsManagerTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // The runtime already exists here, but its scene callbacks look into sceneContent when a
        // scene loads, so filling the slot before Boot is early enough.
        sceneContent[0] = [](Platform::Scene&) { GameObject::Create("Analytics").AddComponent<AnalyticsManager>(); };
    }
    // Runs the boot scene until it has moved on to scene 1 (or `frames` ran out).
    void Boot(int frames = 10) {
        // The scene loads at once, yet the manager's own work and the switch to scene 1 need
        // frames. When the switch does not come, the loop ends after `frames` steps with scene 0
        // still active, which the failure test relies on.
        Scenes().LoadSceneNow(0);
        for (int i = 0; i < frames && ActiveScene() == 0; ++i) Frames();
    }
};

TEST_F(AnalyticsManagerTest, BootReportsGameStartAndLoadsSceneOne) {
    LogCapture info(LogLevel::Info);
    Boot();
    ASSERT_EQ(ActiveScene(), 1);
    EXPECT_EQ(AnalyticsCount("progression initialized"), 1);
    EXPECT_EQ(AnalyticsCount("activate app"), 1);
    EXPECT_EQ(AnalyticsCount("game start"), 2);  // a design event and an app event
    EXPECT_TRUE(info.HasLine("SEND EVENT: game start"));
    // The level manager exists from the boot on; the boot's analytics object went with its scene.
    LevelManager* levels = runtime->FindObjectOfType<LevelManager>();
    ASSERT_NE(levels, nullptr);
    EXPECT_EQ(levels->gameObject().scene()->kind(), Platform::SceneKind::Persistent);
    // Nobody called Instance during the boot, so the manager stayed an ordinary object of scene 0
    // and was removed with it.
    EXPECT_EQ(runtime->FindObjectOfType<AnalyticsManager>(), nullptr);
}

TEST_F(AnalyticsManagerTest, RecreatedManagerOnlyReactivates) {
    Boot();
    ASSERT_EQ(ActiveScene(), 1);
    // The first report of an operation scene finds no manager and makes one.
    AnalyticsManager::Instance().LevelStart(1);
    // The SINGLETON prefix shows that the lookup built this object; the one authored in the boot
    // scene was named "Analytics".
    AnalyticsManager& recreated = AnalyticsManager::Instance();
    EXPECT_EQ(recreated.gameObject().name(), "SINGLETON SceneComponents.AnalyticsManager");
    // These frames give the new manager time to start. Initialisation and activation each go from
    // 1 to 2, while "game start" stays at the 2 entries of the boot.
    Frames(5);

    EXPECT_EQ(ActiveScene(), 1);
    // Loading scene 1 a second time would leave the active index at 1, so the index alone would
    // not show a repeated load.
    EXPECT_FALSE(Scenes().IsLoadPending());
    EXPECT_EQ(AnalyticsCount("game start"), 2);
    EXPECT_EQ(AnalyticsCount("progression initialized"), 2);
    EXPECT_EQ(AnalyticsCount("activate app"), 2);
    EXPECT_FALSE(Platform::AppAnalytics::Instance().HasPending());

    Scenes().LoadScene(2);
    Frames();
    // Unlike the boot's object, a manager obtained through Instance outlives the scene it was made
    // in, so the address is the same in scene 2.
    EXPECT_EQ(&AnalyticsManager::Instance(), &recreated);
}

TEST_F(AnalyticsManagerTest, FailedInitialisationStaysInTheBootScene) {
    // Must come before Boot, because the services are initialised while the boot scene runs.
    Platform::AppAnalytics::Instance().SetInitializationFails(true);
    LogCapture info(LogLevel::Info);
    // With no switch to scene 1, this uses up all ten frames before the checks below.
    Boot();
    EXPECT_EQ(ActiveScene(), 0);
    EXPECT_TRUE(info.HasLine("Failed to initialise the app-event analytics service"));
    EXPECT_EQ(AnalyticsCount("game start"), 0);
    EXPECT_EQ(AnalyticsCount("activate app"), 0);
    EXPECT_EQ(runtime->FindObjectOfType<LevelManager>(), nullptr);
}

TEST_F(AnalyticsManagerTest, HideCallbackPausesAfterTheBootObjectIsGone) {
    Boot();
    ASSERT_EQ(ActiveScene(), 1);
    // The pause must work without the manager that started the service, so the test first makes
    // sure that this object is gone.
    ASSERT_EQ(runtime->FindObjectOfType<AnalyticsManager>(), nullptr);
    Platform::AppAnalytics& app = Platform::AppAnalytics::Instance();
    app.SetGameShown(false);
    // The time scale is read after frames have run, since the change is reported to the game while
    // the runtime steps.
    Frames(2);
    EXPECT_EQ(Platform::Time::TimeScale(), 0.0f);
    app.SetGameShown(true);
    Frames(2);
    EXPECT_EQ(Platform::Time::TimeScale(), 1.0f);
}

// A show goes back to the time scale the hide found: the player's pause survives
// the service's screen, a running game runs again.
TEST_F(AnalyticsManagerTest, ShowingTheGameAgainKeepsThePlayersPause) {
    struct Row {
        const char* name;
        float before;             // time scale when the service hides the game
        std::vector<bool> calls;  // what the service reports, one frame each
        float after;
    };
    // In "hidden twice, then shown" the first hide finds 1 and sets 0. The second hide finds 0 and
    // must not replace the remembered 1, or the show would leave the game paused. In "shown
    // without a hide" nothing was remembered, so the 0 has to stay.
    const Row rows[] = {
        {"running", 1.0f, {false, true}, 1.0f},
        {"paused by the player", 0.0f, {false, true}, 0.0f},
        {"slowed", 0.5f, {false, true}, 0.5f},
        {"hidden twice, then shown", 1.0f, {false, false, true}, 1.0f},
        {"shown without a hide", 0.0f, {true}, 0.0f},
        {"hidden and shown twice", 0.0f, {false, true, false, true}, 0.0f},
    };
    Boot();
    ASSERT_EQ(ActiveScene(), 1);
    Platform::AppAnalytics& app = Platform::AppAnalytics::Instance();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one runtime, so the scale is set anew for each. As each row ends with a
        // show, no open hide is carried into the next one.
        Platform::Time::SetTimeScale(row.before);
        for (bool shown : row.calls) {
            app.SetGameShown(shown);
            Frames();
            if (!shown) {
                EXPECT_EQ(Platform::Time::TimeScale(), 0.0f);
            }
        }
        EXPECT_EQ(Platform::Time::TimeScale(), row.after);
    }
}

TEST_F(AnalyticsManagerTest, ReportsReachBothServicesAndWriteDebugLines) {
    struct Row {
        // A member pointer lets both report methods go through the same checks.
        void (AnalyticsManager::*report)(int);
        int level;
        const char* line;
        const char* progression;
        const char* appEvent;
    };
    // The names are compared for equality, so the space in "level start" and the underscore in
    // "level_end" both matter.
    const Row rows[] = {
        {&AnalyticsManager::LevelStart, 2, "SEND EVENT: Start level 2", "Start:level", "level start"},
        {&AnalyticsManager::LevelEnd, 3, "SEND EVENT: Complete level 3", "Complete:level", "level_end"},
    };
    Scenes().LoadSceneNow(1);
    AnalyticsManager& analytics = AnalyticsManager::Instance();
    for (bool debug : {true, false}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.line) + (debug ? " (debug)" : " (quiet)"));
            analytics.debug = debug;
            LogCapture info(LogLevel::Info);
            // Entries add up over the whole test, and each row runs twice, once per debug setting.
            // Only the growth by one belongs to this report.
            const int progressionBefore = static_cast<int>(AnalyticsNamed(row.progression).size());
            const int appBefore = static_cast<int>(AnalyticsNamed(row.appEvent).size());
            (analytics.*row.report)(row.level);

            const auto progression = AnalyticsNamed(row.progression);
            const auto app = AnalyticsNamed(row.appEvent);
            // These two stop the test on a mismatch, so that back() below is not called on an
            // empty list.
            ASSERT_EQ(static_cast<int>(progression.size()), progressionBefore + 1);
            ASSERT_EQ(static_cast<int>(app.size()), appBefore + 1);
            EXPECT_EQ(progression.back().Value, row.level);
            EXPECT_EQ(app.back().Value, row.level);
            // The debug flag governs the log line only; the events are sent in both settings.
            EXPECT_EQ(info.HasLine(row.line), debug);
            EXPECT_EQ(info.lines.size(), debug ? 1u : 0u);
        }
    }

    LogCapture info(LogLevel::Info);
    analytics.debug = true;
    analytics.SendMessageEvent("hello");
    // One entry comes from each service, so a single call counts as 2.
    EXPECT_EQ(AnalyticsCount("hello"), 2);
    EXPECT_EQ(info.lines, std::vector<std::string>{"SEND EVENT: hello"});
}

}  // namespace
}  // namespace ShellTest
