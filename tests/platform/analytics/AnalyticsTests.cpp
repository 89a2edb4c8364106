/*
 * Checks the analytics services through the two places an event ends up in: a file with one JSON
 * object per line, and the shared event log. The fixture resets both service singletons, points
 * the file at a fresh directory and steps the runtime by hand, so a test can state in which frame
 * a call is made and in which its callback arrives. Calls timed to a frame go through a small
 * behaviour whose Update runs the action. The services, the file path and the folder override
 * outlive a single test, so tearing down resets them.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/analytics/AnalyticsFile.h"
#include "platform/analytics/AnalyticsModule.h"
#include "platform/analytics/AppAnalytics.h"
#include "platform/analytics/ProgressionAnalytics.h"
#include "platform/log/Log.h"
#include "platform/scene/Runtime.h"
#include "platform/store/DataFolder.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestDirectory.h"

namespace {

namespace fs = std::filesystem;
using namespace Platform;
using nlohmann::json;

// Runs an action in its Update: analytics calls made from game code mid-frame.
class Caller : public Cloneable<Caller, Behaviour> {
public:
    // Assigned only after the component has been added, so Update checks it first: calling an
    // empty std::function throws std::bad_function_call.
    std::function<void()> onUpdate;
    void Update() override {
        if (onUpdate) onUpdate();
    }
};

using TestSupport::LogCapture;

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = TestSupport::FreshTestDirectory("zc-analytics");
        AppAnalytics::ResetInstance();
        ProgressionAnalytics::ResetInstance();
        AnalyticsFile::Instance().SetPath(FilePath());
        runtime.AddModule<AnalyticsModule>();
        // The event log is not cleared between tests. This marks where the test's own entries
        // begin, and Logged reads from here on.
        _from = EventLog::Instance().NextSequence();
    }
    void TearDown() override {
        AppAnalytics::ResetInstance();
        ProgressionAnalytics::ResetInstance();
        // An empty path selects the default location again, so the shared file object no longer
        // points into the directory removed below.
        AnalyticsFile::Instance().SetPath({});
        SetDataFolderOverride({});
        fs::remove_all(_dir);
    }

    fs::path FilePath() const { return _dir / "analytics.jsonl"; }

    // Runs frames until FrameCount() == frame.
    void RunTo(std::int64_t frame) {
        while (runtime.FrameCount() < frame) runtime.Frame(1.0f / 60);
    }
    // Calls `action` from a behaviour's Update in frame `frame`.
    void CallInFrame(std::int64_t frame, std::function<void()> action) {
        auto& caller = GameObject::Create("caller").AddComponent<Caller>();
        // Update runs every frame and the comparison picks out a single one. The frame asked for
        // must still lie ahead, or the action never runs.
        caller.onUpdate = [this, frame, action = std::move(action)] {
            if (runtime.FrameCount() == frame) action();
        };
    }

    std::vector<std::string> FileLines() const {
        // Binary mode keeps the bytes as written, so a stray carriage return would show up in a
        // line. If the file does not exist the stream fails and the result is an empty list.
        std::ifstream in(FilePath(), std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    std::vector<json> FileRecords() const {
        std::vector<json> records;
        // json::parse throws on anything but one complete JSON value, so a record split over two
        // lines fails the test here.
        for (const std::string& line : FileLines()) records.push_back(json::parse(line));
        return records;
    }
    std::vector<LoggedEvent> Logged() const {
        std::vector<LoggedEvent> events;
        for (auto& e : EventLog::Instance().Since(_from))
            if (e.Kind == "analytics") events.push_back(e);
        return events;
    }

    Runtime runtime;
    fs::path _dir;

private:
    std::uint64_t _from = 0;
};

TEST_F(AnalyticsTest, InitialisationCompletesOnTheFrameAfterTheCall) {
    AppAnalytics& app = AppAnalytics::Instance();
    std::vector<std::int64_t> callbackFrames;
    bool initializedInCallback = false;
    // Starts as the opposite of the expected value, like the flag above, so neither check can pass
    // if its assignment never runs.
    bool initializedRightAfterCall = true;
    CallInFrame(3, [&] {
        app.Initialize(
            [&] {
                callbackFrames.push_back(runtime.FrameCount());
                initializedInCallback = app.IsInitialized();
            },
            [](bool) {});
        initializedRightAfterCall = app.IsInitialized();
    });

    RunTo(3);
    EXPECT_FALSE(initializedRightAfterCall);
    EXPECT_TRUE(callbackFrames.empty()) << "the callback ran in the frame of the call";
    EXPECT_FALSE(app.IsInitialized());
    // The call in frame 3 is answered in frame 4. Running on to frame 10 shows that the callback
    // comes only once.
    RunTo(10);
    EXPECT_EQ(callbackFrames, std::vector<std::int64_t>{4});
    EXPECT_TRUE(initializedInCallback);
    EXPECT_TRUE(app.IsInitialized());
    EXPECT_TRUE(EventLog::Instance().Contains("analytics", "app initialized"));
}

TEST_F(AnalyticsTest, FailedInitialisationStillCallsBackAndStaysUninitialised) {
    AppAnalytics& app = AppAnalytics::Instance();
    // A failed start still calls back, so a caller has to ask IsInitialized instead of taking the
    // callback as a sign of success.
    app.SetInitializationFails(true);
    int calls = 0;
    bool initializedInCallback = true;
    app.Initialize(
        [&] {
            ++calls;
            initializedInCallback = app.IsInitialized();
        },
        [](bool) {});
    RunTo(5);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(initializedInCallback);
    EXPECT_FALSE(app.IsInitialized());
    const auto logged = Logged();
    // Stops the test before back() is called on an empty vector, which is undefined.
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(logged.back().Name, "app initialization failed");
    const auto records = FileRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["kind"], "initialize");
    EXPECT_EQ(records[0]["success"], false);
}

TEST_F(AnalyticsTest, HideCallbackGetsEachShowStateOnTheNextFrame) {
    AppAnalytics& app = AppAnalytics::Instance();
    std::vector<std::pair<std::int64_t, bool>> calls;
    app.Initialize([] {}, [&](bool shown) { calls.emplace_back(runtime.FrameCount(), shown); });
    // Initialize was called before the first frame, so frame 1 completes it and only the show
    // state changes remain to be observed.
    RunTo(1);
    CallInFrame(2, [&] { app.SetGameShown(false); });
    CallInFrame(5, [&] { app.SetGameShown(true); });
    RunTo(2);
    EXPECT_TRUE(calls.empty());
    RunTo(8);
    const std::vector<std::pair<std::int64_t, bool>> expected{{3, false}, {6, true}};
    EXPECT_EQ(calls, expected);
}

TEST_F(AnalyticsTest, CallbackExceptionsAreLoggedAndFramesGoOn) {
    AppAnalytics& app = AppAnalytics::Instance();
    LogCapture errors(LogLevel::Error);
    app.Initialize([] { throw std::runtime_error("boot exploded"); },
                   [](bool) { throw std::runtime_error("hide exploded"); });
    RunTo(1);
    app.SetGameShown(false);
    RunTo(4);

    // An exception leaving Frame would have ended the test inside RunTo. The throwing callback
    // does not undo the initialisation either.
    EXPECT_EQ(runtime.FrameCount(), 4);
    EXPECT_TRUE(app.IsInitialized());
    ASSERT_EQ(errors.lines.size(), 2u);
    EXPECT_NE(errors.lines[0].find("boot exploded"), std::string::npos) << errors.lines[0];
    EXPECT_NE(errors.lines[1].find("hide exploded"), std::string::npos) << errors.lines[1];
}

TEST_F(AnalyticsTest, ResetForgetsAPendingInitialisation) {
    int calls = 0;
    AppAnalytics::Instance().Initialize([&] { ++calls; }, [](bool) {});
    // The waiting callback holds a reference to the local counter. If it survived the reset, it
    // could run in a later test after that counter is gone.
    AppAnalytics::ResetInstance();
    RunTo(3);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(AppAnalytics::Instance().IsInitialized());
}

TEST_F(AnalyticsTest, EveryEventIsOneJsonLineAndOneEventLogEntry) {
    ProgressionAnalytics& progression = ProgressionAnalytics::Instance();
    AppAnalytics& app = AppAnalytics::Instance();
    CallInFrame(2, [&] {
        progression.DesignEvent("game start");
        // Without a value the record has no "value" key at all, as the expected lines below show;
        // it is not written as null or zero.
        app.LogAppEvent("game start", std::nullopt);
        app.ActivateApp();
    });
    CallInFrame(3, [&] {
        progression.ProgressionEvent(ProgressionStatus::Start, "level", 2);
        app.LogAppEvent("level start", 2.0f);
    });
    CallInFrame(4, [&] {
        progression.ProgressionEvent(ProgressionStatus::Complete, "level", 2);
        app.LogAppEvent("level_end", 2.5f);
    });
    RunTo(4);

    const std::vector<json> records = FileRecords();
    // JSON objects compare by content, whatever the order of their keys, which is why the raw text
    // of the first line is checked separately. The values 2.0 and 2.5 are exact in binary, so
    // going from float to double does not disturb the equality.
    const std::vector<json> expected = {
        {{"frame", 2}, {"service", "progression"}, {"kind", "design"}, {"name", "game start"}},
        {{"frame", 2}, {"service", "app"}, {"kind", "app_event"}, {"name", "game start"}},
        {{"frame", 2}, {"service", "app"}, {"kind", "activate_app"}, {"name", "activate app"}},
        {{"frame", 3},
         {"service", "progression"},
         {"kind", "progression"},
         {"name", "level"},
         {"status", "start"},
         {"score", 2}},
        {{"frame", 3}, {"service", "app"}, {"kind", "app_event"}, {"name", "level start"}, {"value", 2.0}},
        {{"frame", 4},
         {"service", "progression"},
         {"kind", "progression"},
         {"name", "level"},
         {"status", "complete"},
         {"score", 2}},
        {{"frame", 4}, {"service", "app"}, {"kind", "app_event"}, {"name", "level_end"}, {"value", 2.5}},
    };
    // Both loops below index by position, so a wrong count must stop the test before them.
    ASSERT_EQ(records.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(records[i], expected[i]) << "line " << i;
    // The file keeps the reading order frame, service, kind, name.
    EXPECT_EQ(FileLines()[0], R"({"frame":2,"service":"progression","kind":"design","name":"game start"})");

    const auto logged = Logged();
    ASSERT_EQ(logged.size(), expected.size());
    // The event log joins status and name into "Start:level", while the file keeps them as two
    // fields with the status in lower case.
    const char* names[] = {"game start",  "game start",     "activate app", "Start:level",
                           "level start", "Complete:level", "level_end"};
    for (std::size_t i = 0; i < logged.size(); ++i) {
        EXPECT_EQ(logged[i].Name, names[i]) << "entry " << i;
        EXPECT_EQ(logged[i].Frame, records[i]["frame"].get<std::int64_t>()) << "entry " << i;
    }
    EXPECT_FALSE(logged[1].Value.has_value());
    // Entry 3 is the progression event: its integer score of 2 appears in the log as the entry's
    // value.
    EXPECT_EQ(logged[3].Value, 2.0);
    EXPECT_EQ(logged[4].Value, 2.0);
    EXPECT_EQ(logged[6].Value, 2.5);
}

TEST_F(AnalyticsTest, AwkwardNamesAreEscapedOnOneLine) {
    // Each name holds something that could break a line or a JSON string. The one with a NUL is
    // given its length of 8, since building it from the bare literal would stop at the NUL after
    // three characters.
    const std::vector<std::string> names = {
        "say \"hi\"",
        "two\nlines",
        "back\\slash",
        "tab\tand\rreturn",
        std::string("nul\0byte", 8),
        "\x01\x1f",
        "zombie \xc3\xa9t\xc3\xa9",  // valid UTF-8 survives as it is
    };
    for (const std::string& name : names) AppAnalytics::Instance().LogAppEvent(name, 1.0f);
    ProgressionAnalytics::Instance().DesignEvent("bad \xff\xfe utf8");

    const auto lines = FileLines();
    ASSERT_EQ(lines.size(), names.size() + 1) << "a name broke its line";
    for (std::size_t i = 0; i < names.size(); ++i) {
        const json record = json::parse(lines[i]);
        // Names are compared after parsing, so the test fixes what a reader gets back, not which
        // form of escape the writer picks.
        EXPECT_EQ(record["name"].get<std::string>(), names[i]) << lines[i];
    }
    const json bad = json::parse(lines.back());
    // The bytes ff and fe cannot occur in UTF-8. Each is replaced by U+FFFD, which is ef bf bd in
    // UTF-8, so two bad bytes give two replacement characters and the rest of the name is kept.
    EXPECT_EQ(bad["name"].get<std::string>(), "bad \xef\xbf\xbd\xef\xbf\xbd utf8");
}

TEST_F(AnalyticsTest, DefaultFileIsInTheDataFolderWhichIsCreated) {
    // Neither of the two nested folders exists yet, so the write has to create the whole chain.
    const fs::path folder = _dir / "nested" / "data";
    SetDataFolderOverride(folder);
    AnalyticsFile::Instance().SetPath({});
    EXPECT_EQ(AnalyticsFile::Instance().Path(), folder / "analytics.jsonl");

    // No frame is run here: unlike the app service, this one is initialised, with its record in
    // the file, as soon as the call returns.
    ProgressionAnalytics::Instance().Initialize();
    EXPECT_TRUE(ProgressionAnalytics::Instance().IsInitialized());
    std::ifstream in(folder / "analytics.jsonl");
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(json::parse(line)["service"], "progression");
}

TEST_F(AnalyticsTest, AnUnwritableFileWarnsOnceAndEventsStillReachTheEventLog) {
    // A regular file where the folder should be: nothing can be created below it.
    std::ofstream(_dir / "blocker") << "x";
    AnalyticsFile::Instance().SetPath(_dir / "blocker" / "analytics.jsonl");
    LogCapture warnings(LogLevel::Warning);

    AppAnalytics::Instance().LogAppEvent("one", std::nullopt);
    AppAnalytics::Instance().LogAppEvent("two", std::nullopt);

    ASSERT_EQ(warnings.lines.size(), 1u);
    EXPECT_NE(warnings.lines[0].find("blocker"), std::string::npos) << warnings.lines[0];
    // Neither event could be written to the file, yet both are logged, so the log entry does not
    // depend on the write succeeding.
    const auto logged = Logged();
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[1].Name, "two");
}

}  // namespace
