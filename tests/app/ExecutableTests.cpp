// Runs the built zombie-clinic as a child process: exit codes and what it
// prints are main()'s business, not the parser's.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <thread>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/TestDirectory.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct RunResult {
    int ExitCode = -1;  // -1 when the child did not exit normally
    std::string Out;
    std::string Err;
};

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class ExecutableTest : public ::testing::Test {
protected:
    void SetUp() override { _dir = TestSupport::FreshTestDirectory("zc-app-exe"); }
    void TearDown() override { fs::remove_all(_dir); }

    // `env` overrides the inherited environment; an empty value unsets the variable.
    RunResult Run(const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {}) {
        const pid_t pid = Start(args, env);
        RunResult result;
        if (pid <= 0) return result;
        int status = 0;
        waitpid(pid, &status, 0);
        if (WIFEXITED(status)) result.ExitCode = WEXITSTATUS(status);
        result.Out = ReadAll(_dir / "stdout");
        result.Err = ReadAll(_dir / "stderr");
        return result;
    }

    // The child, started with stdout and stderr into files of the test folder; 0 if it could not start.
    pid_t Start(const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {}) {
        std::vector<std::string> argStore{ZC_APP_BINARY};
        argStore.insert(argStore.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : argStore) argv.push_back(a.data());
        argv.push_back(nullptr);

        std::vector<std::string> envStore;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            if (env.count(name) == 0) envStore.push_back(entry);
        }
        for (const auto& [name, value] : env)
            if (!value.empty()) envStore.push_back(name + "=" + value);
        std::vector<char*> envp;
        for (auto& e : envStore) envp.push_back(e.data());
        envp.push_back(nullptr);

        const std::string out = (_dir / "stdout").string();
        const std::string err = (_dir / "stderr").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            ADD_FAILURE() << "cannot start " << argv[0] << ": " << std::strerror(spawned);
            return 0;
        }
        return pid;
    }

    // A headless run of `script` from a fresh save, seed 1, snapshots to `stateOut`.
    std::vector<std::string> ScriptRun(const fs::path& script, const fs::path& stateOut) {
        return {"--headless",    "--data-dir",  (_dir / "data").string(), "--seed", "1", "--script",
                script.string(), "--state-out", stateOut.string()};
    }
    fs::path Script(const std::string& name, const std::string& text) {
        const fs::path path = _dir / name;
        std::ofstream(path) << text;
        return path;
    }

    fs::path _dir;
};

TEST_F(ExecutableTest, HelpPrintsUsageAndExitsZero) {
    const RunResult r = Run({"--help"});
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_NE(r.Out.find("usage: zombie-clinic [options]"), std::string::npos) << r.Out;
    EXPECT_NE(r.Out.find("--headless"), std::string::npos);
    EXPECT_NE(r.Out.find("exit codes:"), std::string::npos);
    EXPECT_EQ(r.Err, "");
}

TEST_F(ExecutableTest, VersionPrintsTheProjectVersion) {
    const RunResult r = Run({"--version"});
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_EQ(r.Out, std::string("zombie-clinic ") + ZC_EXPECTED_VERSION + "\n");
    EXPECT_EQ(r.Err, "");
}

TEST_F(ExecutableTest, BadArgumentPrintsOneLineAndExitsTwo) {
    const RunResult r = Run({"--headless", "--dt", "abc"});
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_EQ(r.Err, "zombie-clinic: --dt: expected a number of seconds greater than 0 and at most 0.1, got \"abc\"\n");
    EXPECT_EQ(r.Out, "");
}

TEST_F(ExecutableTest, HeadlessBootsIntoTheFirstOperationAndExitsZero) {
    const RunResult r = Run({"--headless", "--frames", "10", "--data-dir", (_dir / "data").string(), "--seed", "7",
                             "--width", "720", "--height", "1280"});
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_NE(r.Err.find("SEND EVENT: game start"), std::string::npos) << r.Err;
    EXPECT_NE(r.Err.find("headless run done: 10 frames, scene 1"), std::string::npos) << r.Err;
    EXPECT_EQ(r.Err.find("[error]"), std::string::npos) << r.Err;
}

TEST_F(ExecutableTest, CheckContentPassesOnTheShippedContentAndFailsWithThreeOnBrokenContent) {
    const RunResult good = Run({"--check-content"});
    EXPECT_EQ(good.ExitCode, 0) << good.Err;

    const fs::path broken = _dir / "broken";
    fs::create_directories(broken);
    std::ofstream(broken / "build.json") << "{\"scenes\": [";
    const RunResult bad = Run({"--check-content", "--content", broken.string()});
    EXPECT_EQ(bad.ExitCode, 3);
    EXPECT_NE(bad.Err.find("build.json:1:"), std::string::npos) << bad.Err;
    EXPECT_NE(bad.Err.find("malformed JSON"), std::string::npos) << bad.Err;
}

TEST_F(ExecutableTest, WindowedRefusesWithAReasonAndExitsTwo) {
    const RunResult noDisplay = Run({}, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
    EXPECT_EQ(noDisplay.ExitCode, 2);
    EXPECT_EQ(noDisplay.Err,
              "zombie-clinic: no display found ($DISPLAY and $WAYLAND_DISPLAY are unset); use --headless to run "
              "without a window\n");

    // A display that cannot be reached: the game's last word points to --headless
    // (the sound libraries may have printed lines of their own before it).
    const RunResult unreachable = Run({}, {{"DISPLAY", ":4711"}, {"WAYLAND_DISPLAY", ""}});
    EXPECT_EQ(unreachable.ExitCode, 2);
    const std::string last = unreachable.Err.substr(unreachable.Err.rfind('\n', unreachable.Err.size() - 2) + 1);
    EXPECT_EQ(last.rfind("zombie-clinic: ", 0), 0u) << unreachable.Err;
    EXPECT_NE(last.find("--headless"), std::string::npos) << unreachable.Err;
}

TEST_F(ExecutableTest, ScreenshotWithHeadlessIsRefusedBeforeAnythingRuns) {
    const RunResult r = Run({"--headless", "--screenshot", (_dir / "shot.png").string()}, {{"DISPLAY", ":4711"}});
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_EQ(r.Err, "zombie-clinic: --screenshot needs the window: it does not go with --headless\n");
    EXPECT_FALSE(fs::exists(_dir / "shot.png"));
}

// A script or the player without --headless goes to the window, and so fails
// as the windowed game does where no window opens: exit 2, pointing to --headless.
TEST_F(ExecutableTest, ScriptsAndThePlayerInTheWindowNeedADisplay) {
    const std::string script = (_dir / "day.script").string();
    std::ofstream(script) << "quit\n";
    const std::vector<std::string> modes[] = {{"--script", script}, {"--autoplay", "1"}};
    for (const auto& args : modes) {
        SCOPED_TRACE(args.front());
        const RunResult none = Run(args, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
        EXPECT_EQ(none.ExitCode, 2);
        EXPECT_EQ(none.Err.rfind("zombie-clinic: no display found", 0), 0u) << none.Err;
        const RunResult unreachable = Run(args, {{"DISPLAY", ":4711"}, {"WAYLAND_DISPLAY", ""}});
        EXPECT_EQ(unreachable.ExitCode, 2);
        const std::string last = unreachable.Err.substr(unreachable.Err.rfind('\n', unreachable.Err.size() - 2) + 1);
        EXPECT_EQ(last.rfind("zombie-clinic: ", 0), 0u) << unreachable.Err;
        EXPECT_NE(last.find("--headless"), std::string::npos) << unreachable.Err;
        EXPECT_EQ(last.find("not available yet"), std::string::npos) << unreachable.Err;
    }
}

// The labels of the snapshots in a --state-out file, in order.
std::vector<std::string> Labels(const std::string& lines) {
    std::vector<std::string> labels;
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);)
        labels.push_back(nlohmann::json::parse(line).value("label", std::string()));
    return labels;
}

TEST_F(ExecutableTest, StateOutReplacesTheFileAndAKilledRunLeavesTheLastCompleteOne) {
    const fs::path state = _dir / "state.jsonl";
    const fs::path partial = _dir / "state.jsonl.partial";
    const fs::path shortRun = Script("short.zcs", "frames 3\ndump one\n");
    ASSERT_EQ(Run(ScriptRun(shortRun, state)).ExitCode, 0);
    const std::string first = ReadAll(state);
    EXPECT_EQ(Labels(first), (std::vector<std::string>{"one", "end"}));
    ASSERT_EQ(Run(ScriptRun(shortRun, state)).ExitCode, 0);
    EXPECT_EQ(Labels(ReadAll(state)), (std::vector<std::string>{"one", "end"})) << "the second run replaced the first";
    EXPECT_FALSE(fs::exists(partial));

    // A run that is killed while it writes: the file keeps the last complete run.
    const std::string complete = ReadAll(state);
    const pid_t pid = Start(ScriptRun(Script("long.zcs", "dump two\nwait 100000\n"), state));
    ASSERT_GT(pid, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (ReadAll(partial).find("\"two\"") == std::string::npos && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended before it was killed";
    EXPECT_EQ(ReadAll(state), complete);
    EXPECT_EQ(Labels(ReadAll(partial)), (std::vector<std::string>{"two"})) << "what the killed run wrote";
}

// The script's waits count frame time: each ends in the frame that reaches it.
TEST_F(ExecutableTest, ScriptWaitsRunTheFramesThatCoverTheirTime) {
    const fs::path script = Script("waits.zcs", "dump\nwait 0.1\ndump\nwait 0.4\ndump\nwait 1\ndump\n");
    struct Case {
        const char* dt;
        std::vector<std::int64_t> frames;  // per wait
    } cases[] = {{"0.0166666667", {6, 24, 60}},
                 {"0.02", {5, 20, 50}},
                 {"0.0333333333", {3, 12, 30}},
                 {"0.07", {2, 6, 15}},
                 {"0.1", {1, 4, 10}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dt);
        std::vector<std::string> args = ScriptRun(script, _dir / "waits.jsonl");
        args.insert(args.end(), {"--dt", c.dt});
        ASSERT_EQ(Run(args).ExitCode, 0);
        std::vector<std::int64_t> frames;
        std::istringstream in(ReadAll(_dir / "waits.jsonl"));
        for (std::string line; std::getline(in, line);) frames.push_back(nlohmann::json::parse(line)["frame"]);
        ASSERT_EQ(frames.size(), 5u);  // four dumps and the end
        EXPECT_EQ((std::vector<std::int64_t>{frames[1] - frames[0], frames[2] - frames[1], frames[3] - frames[2]}),
                  c.frames);
    }
}

TEST_F(ExecutableTest, DtAboveTheWindowsLongestFrameIsRefused) {
    const RunResult r = Run({"--headless", "--dt", "0.18"});
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_EQ(r.Err,
              "zombie-clinic: --dt: expected a number of seconds greater than 0 and at most 0.1, got \"0.18\"\n");
    EXPECT_EQ(Run({"--headless", "--dt", "0.1", "--frames", "5", "--data-dir", (_dir / "data").string()}).ExitCode, 0);
}

// Two days, the first teeth finish screen left while paused; the scenario's own
// `expect`s check the rest (the day-2 teeth play, the pay).
TEST_F(ExecutableTest, APauseEndsWithItsSceneAndTheDaysThirdFinishShowsTheDayDone) {
    const fs::path state = _dir / "state.jsonl";
    const RunResult r = Run(ScriptRun(fs::path(ZC_SCENARIO_DIR) / "pause_through_two_days.zcs", state));
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    std::map<std::string, nlohmann::json> byLabel;
    std::istringstream in(ReadAll(state));
    for (std::string line; std::getline(in, line);) {
        nlohmann::json snapshot = nlohmann::json::parse(line);
        const std::string label = snapshot.value("label", std::string());
        byLabel[label] = std::move(snapshot);
    }
    ASSERT_EQ(byLabel.count("after the pause"), 1u);
    EXPECT_EQ(byLabel["day 1 finish"]["timeScale"], 0.0) << "left while paused";
    EXPECT_EQ(byLabel["after the pause"]["timeScale"], 1.0);

    struct Case {
        const char* label;
        bool teeth, hand, brain, stampAndMoney;
        double fill;
    } cases[] = {{"day 1 finish", true, false, false, false, 1.0 / 3.0},
                 {"day 2 finish", true, true, true, true, 1.0}};  // limb and trepanation came first that day
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const nlohmann::json& hud = byLabel[c.label]["hud"];
        ASSERT_TRUE(hud.is_object());
        EXPECT_EQ(hud["finishScreenParent"]["active"], true);
        EXPECT_EQ(hud["teethCheckMark"]["shown"], c.teeth);
        EXPECT_EQ(hud["handCheckMark"]["shown"], c.hand);
        EXPECT_EQ(hud["brainCheckMark"]["shown"], c.brain);
        EXPECT_EQ(hud["stamp"]["shown"], c.stampAndMoney);
        EXPECT_EQ(hud["moneyText"]["shown"], c.stampAndMoney);
        EXPECT_NEAR(hud["progressBar"]["fill"].get<double>(), c.fill, 1e-6);
    }
}

}  // namespace
