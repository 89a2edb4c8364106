// Runs the built zombie-clinic as a child process: exit codes and what it
// prints are main()'s business, not the parser's.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <thread>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/store/DataFolderLock.h"
#include "tests/support/SnapshotCompare.h"
#include "tests/support/TestDirectory.h"

// POSIX provides this variable but leaves its declaration to the program. Start walks it to build
// the child's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// What a finished child left behind. A child that could not be started yields the defaults, and no
// test expects -1, so such a run cannot pass an exit code check by accident.
struct RunResult {
    int ExitCode = -1;  // -1 when the child did not exit normally
    std::string Out;
    std::string Err;
};

// A file that does not exist reads as an empty string, which the polling for a partial file below
// depends on. Binary mode keeps the bytes as they were written.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Gives each test a fresh folder and the means to run the game in it. The runs of one test share
// the files stdout and stderr, which are truncated at each start, so a test must have one child at
// a time and take its output before starting the next.
class ExecutableTest : public ::testing::Test {
protected:
    void SetUp() override { _dir = TestSupport::FreshTestDirectory("zc-app-exe"); }
    void TearDown() override { fs::remove_all(_dir); }

    // `env` overrides the inherited environment; an empty value unsets the variable.
    RunResult Run(const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {}) {
        return RunWith(args, {}, env);
    }

    // Constraints for a single child. The default members let a test name just the one it needs,
    // as in {.fileSizeLimit = 256 << 10}, which is 262144 bytes.
    struct Limits {
        std::string stdoutPath = {};  // empty: a file of the test's, read back into Out
        long fileSizeLimit = 0;       // bytes any file may grow to (RLIMIT_FSIZE), 0: none
    };

    RunResult RunWith(const std::vector<std::string>& args, const Limits& limits,
                      const std::map<std::string, std::string>& env = {}) {
        // Starts the child and blocks until it has ended; the output files are read only after
        // that, when they are complete. There is no timeout, so a child that hangs also hangs the
        // test.
        const pid_t pid = Start(args, env, limits);
        RunResult result;
        if (pid <= 0) return result;
        int status = 0;
        waitpid(pid, &status, 0);
        // A child ended by a signal has no exit code and keeps the -1.
        if (WIFEXITED(status)) result.ExitCode = WEXITSTATUS(status);
        // A redirected stdout is not read back: /dev/full, for one, delivers zero bytes without
        // end, and reading it would not return.
        result.Out = limits.stdoutPath.empty() ? ReadAll(_dir / "stdout") : std::string();
        result.Err = ReadAll(_dir / "stderr");
        return result;
    }

    // The child, started with stdout and stderr into files of the test folder; 0 if it could not start.
    // Saved data goes below the test's folder unless a test says otherwise: runs
    // without --data-dir must neither touch the user's data nor meet another
    // test's run holding it.
    pid_t Start(const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {}) {
        return Start(args, env, Limits{});
    }
    // Builds the argument and environment blocks, then starts the binary by one of two ways: fork
    // and execve when a file size limit is wanted, posix_spawn otherwise. The caller has to wait
    // for the returned process. `env` is taken by value because a default is added to it.
    pid_t Start(const std::vector<std::string>& args, std::map<std::string, std::string> env, const Limits& limits) {
        // emplace leaves an existing key alone, so a test that sets XDG_DATA_HOME itself, even to
        // the empty value that unsets it, keeps its choice.
        env.emplace("XDG_DATA_HOME", (_dir / "xdg").string());
        std::vector<std::string> argStore{ZC_APP_BINARY};
        argStore.insert(argStore.end(), args.begin(), args.end());
        // These pointers lead into the strings of argStore, which is therefore filled completely
        // first; a later insertion could move them. The same holds for envp and envStore below.
        std::vector<char*> argv;
        for (auto& a : argStore) argv.push_back(a.data());
        // Both execve and posix_spawn find the end of the list by this null pointer.
        argv.push_back(nullptr);

        std::vector<std::string> envStore;
        // Inherited entries that `env` overrides are left out before the new ones are added.
        // Otherwise a name could stand in the block twice, and which of the two the child sees
        // would be uncertain.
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

        const std::string out = limits.stdoutPath.empty() ? (_dir / "stdout").string() : limits.stdoutPath;
        const std::string err = (_dir / "stderr").string();
        // posix_spawn has no attribute for resource limits, so this way forks and sets the limit
        // in the child alone; the test process stays unlimited.
        if (limits.fileSizeLimit > 0) {
            // A file size limit stands in for a full disk: writes past it fail (the
            // signal the kernel sends as well is ignored, so the game sees the error).
            const pid_t pid = fork();
            // Up to execve the child makes only plain system calls on strings prepared before the
            // fork. It leaves through _exit, so no destructors, exit handlers or buffered test
            // output run a second time in the copy.
            if (pid == 0) {
                const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                // 126 reports a failed preparation and 127 a failed execve, following the shell's
                // habit. Both arrive as ordinary exit codes in RunResult, apart from the 0 to 3
                // the tests expect.
                if (outFd < 0 || errFd < 0 || dup2(outFd, 1) < 0 || dup2(errFd, 2) < 0) _exit(126);
                const rlimit size{static_cast<rlim_t>(limits.fileSizeLimit), static_cast<rlim_t>(limits.fileSizeLimit)};
                // An ignored signal stays ignored across execve, whereas a handler would be reset.
                // Without this the first write past the limit would kill the child instead of
                // failing with "File too large".
                signal(SIGXFSZ, SIG_IGN);
                if (setrlimit(RLIMIT_FSIZE, &size) != 0) _exit(126);
                execve(argv[0], argv.data(), envp.data());
                _exit(127);
            }
            if (pid < 0) ADD_FAILURE() << "cannot start " << argv[0];
            return pid < 0 ? 0 : pid;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = 0;
        // posix_spawn returns the error number instead of setting errno, hence strerror(spawned).
        // After a failure the content of pid is not to be used, so 0 is returned.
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
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // child opens the file.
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
    // Help goes to standard output and stderr stays empty, so the text can be piped without stray
    // lines.
    EXPECT_EQ(r.Err, "");
}

TEST_F(ExecutableTest, VersionPrintsTheProjectVersion) {
    const RunResult r = Run({"--version"});
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_EQ(r.Out, std::string("zombie-clinic ") + ZC_EXPECTED_VERSION + "\n");
    EXPECT_EQ(r.Err, "");
}

// The same message as in the parser's own tests, here with what only the process can show: the
// closing line break, the stream it goes to and the exit code.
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
    // The exit code alone would not show that a scene was reached. The log has to name the event,
    // the ten frames and scene 1, and an "[error]" line fails even a run that exits 0.
    EXPECT_NE(r.Err.find("SEND EVENT: game start"), std::string::npos) << r.Err;
    EXPECT_NE(r.Err.find("headless run done: 10 frames, scene 1"), std::string::npos) << r.Err;
    EXPECT_EQ(r.Err.find("[error]"), std::string::npos) << r.Err;
}

TEST_F(ExecutableTest, CheckContentPassesOnTheShippedContentAndFailsWithThreeOnBrokenContent) {
    const RunResult good = Run({"--check-content"});
    EXPECT_EQ(good.ExitCode, 0) << good.Err;

    const fs::path broken = _dir / "broken";
    fs::create_directories(broken);
    // The array and the object are never closed, so the JSON is cut off on its first line. The
    // test fixes the file and that line but leaves the column open.
    std::ofstream(broken / "build.json") << "{\"scenes\": [";
    const RunResult bad = Run({"--check-content", "--content", broken.string()});
    EXPECT_EQ(bad.ExitCode, 3);
    EXPECT_NE(bad.Err.find("build.json:1:"), std::string::npos) << bad.Err;
    EXPECT_NE(bad.Err.find("malformed JSON"), std::string::npos) << bad.Err;
}

TEST_F(ExecutableTest, WindowedRefusesWithAReasonAndExitsTwo) {
    // Empty values unset both variables, so a display of the machine that runs the tests cannot
    // let a window open.
    const RunResult noDisplay = Run({}, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
    EXPECT_EQ(noDisplay.ExitCode, 2);
    EXPECT_EQ(noDisplay.Err,
              "zombie-clinic: no display found ($DISPLAY and $WAYLAND_DISPLAY are unset); use --headless to run "
              "without a window\n");

    // A display that cannot be reached: the game's last word points to --headless
    // (the sound libraries may have printed lines of their own before it).
    const RunResult unreachable = Run({}, {{"DISPLAY", ":4711"}, {"WAYLAND_DISPLAY", ""}});
    EXPECT_EQ(unreachable.ExitCode, 2);
    // Cuts out the last line. The search starts before the final line break: in "a\nbc\n", of size
    // 5, it starts at 3, finds the break at 1, and the text from 2 on is "bc\n". If there is only
    // one line, rfind gives npos, npos + 1 wraps to 0 and the whole text is taken.
    const std::string last = unreachable.Err.substr(unreachable.Err.rfind('\n', unreachable.Err.size() - 2) + 1);
    // rfind with position 0 can match only at the very start, so this is a test for a prefix.
    EXPECT_EQ(last.rfind("zombie-clinic: ", 0), 0u) << unreachable.Err;
    EXPECT_NE(last.find("--headless"), std::string::npos) << unreachable.Err;
}

// All of stderr must be this one line, so no log output of a started game may come before the
// refusal, and no picture file may be left behind.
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
    // Both ways of running without a person at the controls have to meet the same two display
    // failures as the plain windowed game.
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
    // A snapshot without a label is listed as an empty string, so the number of labels equals the
    // number of lines. A line cut off in the middle makes the parser throw, which fails the test.
    std::vector<std::string> labels;
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);)
        labels.push_back(nlohmann::json::parse(line).value("label", std::string()));
    return labels;
}

// While a run writes, its snapshots are in the .partial file; the real name holds the result of a
// finished run. The test does two complete runs and then kills a third, comparing the real file
// before and after.
TEST_F(ExecutableTest, StateOutReplacesTheFileAndAKilledRunLeavesTheLastCompleteOne) {
    const fs::path state = _dir / "state.jsonl";
    const fs::path partial = _dir / "state.jsonl.partial";
    const fs::path shortRun = Script("short.zcs", "frames 3\ndump one\n");
    ASSERT_EQ(Run(ScriptRun(shortRun, state)).ExitCode, 0);
    const std::string first = ReadAll(state);
    // The script asks only for "one"; the run adds the "end" snapshot itself when it finishes.
    EXPECT_EQ(Labels(first), (std::vector<std::string>{"one", "end"}));
    // The same script again: had the run appended to the file, there would be four labels.
    ASSERT_EQ(Run(ScriptRun(shortRun, state)).ExitCode, 0);
    EXPECT_EQ(Labels(ReadAll(state)), (std::vector<std::string>{"one", "end"})) << "the second run replaced the first";
    EXPECT_FALSE(fs::exists(partial));

    // A run that is killed while it writes: the file keeps the last complete run.
    const std::string complete = ReadAll(state);
    // The long wait, a day of game time, keeps the child busy after its first dump, so there is
    // time to kill it before it can finish.
    const pid_t pid = Start(ScriptRun(Script("long.zcs", "dump two\nwait 86400\n"), state));
    ASSERT_GT(pid, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Waits until the first snapshot has reached the disk, since killing earlier would prove
    // nothing about a run in progress. The partial file may not exist yet and then reads as empty.
    // The deadline keeps a run that does not write from blocking the test for good.
    while (ReadAll(partial).find("\"two\"") == std::string::npos && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    kill(pid, SIGKILL);
    int status = 0;
    // Collects the child, so that it is gone before the files are compared and its status can be
    // checked below.
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended before it was killed";
    EXPECT_EQ(ReadAll(state), complete);
    // Parsing succeeds only on whole lines, so this also shows that the kill left no half snapshot
    // behind.
    EXPECT_EQ(Labels(ReadAll(partial)), (std::vector<std::string>{"two"})) << "what the killed run wrote";
}

// The script's waits count frame time: each ends in the frame that reaches it.
TEST_F(ExecutableTest, ScriptWaitsRunTheFramesThatCoverTheirTime) {
    const fs::path script = Script("waits.zcs", "dump\nwait 0.1\ndump\nwait 0.4\ndump\nwait 1\ndump\n");
    // The expected count is the wait divided by dt, rounded up. At 0.07 the waits of 0.1, 0.4 and
    // 1 give 1.43, 5.71 and 14.29, hence 2, 6 and 15 frames. Where the division comes out even, as
    // 0.1 by 0.02 does, it has to be 5: rounding in the summed time must not cost a sixth frame.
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
        // Each line carries the frame number at which its snapshot was taken.
        for (std::string line; std::getline(in, line);) frames.push_back(nlohmann::json::parse(line)["frame"]);
        ASSERT_EQ(frames.size(), 5u);  // four dumps and the end
        // Only the distances between dumps are compared, so the frame in which the script begins
        // does not matter. The fifth snapshot, the end, is left out.
        EXPECT_EQ((std::vector<std::int64_t>{frames[1] - frames[0], frames[2] - frames[1], frames[3] - frames[2]}),
                  c.frames);
    }
}

TEST_F(ExecutableTest, DtAboveTheWindowsLongestFrameIsRefused) {
    const RunResult r = Run({"--headless", "--dt", "0.18"});
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_EQ(r.Err,
              "zombie-clinic: --dt: expected a number of seconds greater than 0 and at most 0.1, got \"0.18\"\n");
    // The limit itself has to run, not just parse, so a range that excluded 0.1 would show here.
    EXPECT_EQ(Run({"--headless", "--dt", "0.1", "--frames", "5", "--data-dir", (_dir / "data").string()}).ExitCode, 0);
}

// Two days, the first teeth finish screen left while paused; the scenario's own
// `expect`s check the rest (the day-2 teeth play, the pay).
TEST_F(ExecutableTest, APauseEndsWithItsSceneAndTheDaysThirdFinishShowsTheDayDone) {
    const fs::path state = _dir / "state.jsonl";
    const RunResult r = Run(ScriptRun(fs::path(ZC_SCENARIO_DIR) / "pause_through_two_days.zcs", state));
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    // Snapshots are looked up by label; if a label occurs twice, the later one replaces the
    // earlier.
    std::map<std::string, nlohmann::json> byLabel;
    std::istringstream in(ReadAll(state));
    for (std::string line; std::getline(in, line);) {
        nlohmann::json snapshot = nlohmann::json::parse(line);
        const std::string label = snapshot.value("label", std::string());
        byLabel[label] = std::move(snapshot);
    }
    // Checked first because operator[] on the map would quietly insert an empty snapshot for a
    // missing label, and the comparisons below would then fail without a clear reason.
    ASSERT_EQ(byLabel.count("after the pause"), 1u);
    EXPECT_EQ(byLabel["day 1 finish"]["timeScale"], 0.0) << "left while paused";
    EXPECT_EQ(byLabel["after the pause"]["timeScale"], 1.0);

    // The bar counts finished operations out of three: after the teeth on day 1 it stands at 1/3,
    // and on day 2 the teeth come last and fill it to 1. Stamp and money belong to that third
    // finish and must be hidden before it.
    struct Case {
        const char* label;
        bool teeth, hand, brain, stampAndMoney;
        double fill;
    } cases[] = {{"day 1 finish", true, false, false, false, 1.0 / 3.0},
                 {"day 2 finish", true, true, true, true, 1.0}};  // limb and trepanation came first that day
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const nlohmann::json& hud = byLabel[c.label]["hud"];
        // The lookups below need this: on a const json value, indexing something that is not an
        // object throws.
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

// Two instances on one data folder would each play on their own copy of the
// balance and overwrite each other's: the second one must not start.
TEST_F(ExecutableTest, ASecondInstanceOnTheSameDataFolderExitsTwoAndWritesNothing) {
    const fs::path data = _dir / "data";
    const std::vector<std::string> day = {"--headless", "--autoplay", "1", "--no-buy", "--data-dir", data.string()};
    // A first complete day creates the files whose content the refused run is measured against.
    ASSERT_EQ(Run(day).ExitCode, 0);
    const std::string store = ReadAll(data / "store.db");
    const std::string analytics = ReadAll(data / "analytics.jsonl");
    {
        // The test process itself holds the lock in place of a running game. The surrounding block
        // matters: the lock has to be released at its end, or the last run below would be refused
        // too.
        const Platform::DataFolderLock first(data);  // the instance that is already running
        ASSERT_EQ(first.status(), Platform::DataFolderLock::Status::Held);
        const RunResult second = Run(day);
        EXPECT_EQ(second.ExitCode, 2);
        EXPECT_EQ(second.Err, "zombie-clinic: the data folder " + data.string() +
                                  " is in use by another zombie-clinic; close that one first, or give this one its "
                                  "own --data-dir\n");
        EXPECT_EQ(second.Out, "");
        // Compared inside EXPECT_TRUE, so a mismatch does not print two whole files into the test
        // log.
        EXPECT_TRUE(ReadAll(data / "store.db") == store);
        EXPECT_TRUE(ReadAll(data / "analytics.jsonl") == analytics);
    }
    const RunResult after = Run(day);  // the first one has ended
    EXPECT_EQ(after.ExitCode, 0) << after.Err;
    // By now two days have been played on this folder, and the refused run must not count as one
    // of them.
    EXPECT_NE(after.Out.find("\"money\":800"), std::string::npos) << after.Out;
}

TEST_F(ExecutableTest, ARunLeavesOnlyTheSynthesisCacheEntriesItsContentUses) {
    const fs::path data = _dir / "data";
    const fs::path cache = data / "synth-cache";
    fs::create_directories(cache);
    const fs::path stale = cache / "sound-0000000000000001.bin";  // an entry of no recipe of the content
    auto plant = [&] { std::ofstream(stale) << "an old entry"; };
    plant();
    // A file with a foreign name in the cache folder; the removal must leave it alone.
    std::ofstream(cache / "notes.txt") << "not the cache's";
    const std::vector<std::string> run = {"--headless", "--frames", "30", "--data-dir", data.string()};

    // Nothing goes while another instance holds the folder, or when the content does not load.
    {
        const Platform::DataFolderLock other(data);
        ASSERT_EQ(other.status(), Platform::DataFolderLock::Status::Held);
        // The two refused runs come before the good one on purpose: the stale entry has to outlive
        // both, and only the good run may remove it.
        EXPECT_EQ(Run(run).ExitCode, 2);
        EXPECT_TRUE(fs::exists(stale));
    }
    const fs::path broken = _dir / "broken";
    fs::create_directories(broken);
    std::ofstream(broken / "build.json") << "{\"scenes\": [";
    // The same run with other content appended, so the content is the only reason for it to fail.
    std::vector<std::string> brokenRun = run;
    brokenRun.insert(brokenRun.end(), {"--content", broken.string()});
    EXPECT_EQ(Run(brokenRun).ExitCode, 3);
    EXPECT_TRUE(fs::exists(stale));

    const RunResult played = Run(run);
    ASSERT_EQ(played.ExitCode, 0) << played.Err;
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(cache / "notes.txt"));
    // The space after the 1 makes the count exact; without it a count such as 12 would match as
    // well.
    EXPECT_NE(played.Err.find("synth cache: removed entries the content no longer uses: 1 "), std::string::npos)
        << played.Err;
    // What the content uses stays: a second run reads it and removes nothing.
    // A headless run drops the background work it has not started when it ends,
    // so on a busy machine a short one may have made nothing yet: each run keeps
    // what it finished, and a few more get some made.
    auto countEntries = [&] {
        // The comparison adds 1 for each .bin file and 0 for others, so notes.txt is not counted.
        std::size_t count = 0;
        for (const auto& file : fs::directory_iterator(cache)) count += file.path().extension() == ".bin";
        return count;
    };
    std::size_t entries = countEntries();
    // Ends with the first run that leaves an entry behind; after 20 further runs without one the
    // next check fails.
    for (int tries = 0; entries == 0 && tries < 20; ++tries) {
        ASSERT_EQ(Run(run).ExitCode, 0);
        entries = countEntries();
    }
    // With an empty cache the checks below would hold without showing anything, so at least one
    // entry is required.
    EXPECT_GT(entries, 0u);
    const RunResult again = Run(run);
    ASSERT_EQ(again.ExitCode, 0) << again.Err;
    EXPECT_EQ(again.Err.find("synth cache: removed"), std::string::npos) << again.Err;
    // The last run may finish more background work, so the count can grow but must not shrink.
    EXPECT_GE(countEntries(), entries);
}

// Output that cannot be written (a full disk) fails a run that went well otherwise.
TEST_F(ExecutableTest, ASummaryOrSnapshotsThatCannotBeWrittenExitOne) {
    const std::string data = (_dir / "data").string();
    // On Linux, opening /dev/full succeeds and each write to it fails with "No space left on
    // device", so the day is played normally and only its summary is lost.
    const RunResult summary =
        RunWith({"--headless", "--autoplay", "1", "--data-dir", data}, {.stdoutPath = "/dev/full"});
    EXPECT_EQ(summary.ExitCode, 1) << summary.Err;
    EXPECT_NE(
        summary.Err.find("zombie-clinic: could not write the summary to standard output: No space left on device"),
        std::string::npos)
        << summary.Err;

    // Far more snapshots than the 256 KiB a file may hold here.
    const fs::path script = _dir / "dumps.zcs";
    {
        std::ofstream out(script);
        // 400 snapshots pass 262144 bytes once they average more than 655 bytes each. If snapshots
        // become much smaller, this count has to grow.
        for (int i = 0; i < 400; ++i) out << "frames 1\ndump \"snapshot " << i << "\"\n";
    }
    const fs::path state = _dir / "state.jsonl";
    // The limit counts per file, not in total, and applies to the saved data and stderr of this
    // child as well.
    const RunResult snapshots =
        RunWith({"--headless", "--script", script.string(), "--state-out", state.string(), "--data-dir", data},
                {.fileSizeLimit = 256 << 10});
    EXPECT_EQ(snapshots.ExitCode, 1) << snapshots.Err;
    EXPECT_NE(
        snapshots.Err.find("zombie-clinic: could not write the snapshots to " + state.string() + ": File too large"),
        std::string::npos)
        << snapshots.Err;

    // The same command without the limit, to show that neither the script nor the paths caused the
    // failure above.
    const RunResult fine =
        RunWith({"--headless", "--script", script.string(), "--state-out", state.string(), "--data-dir", data}, {});
    EXPECT_EQ(fine.ExitCode, 0) << fine.Err;
}

// Text from scripts and content reaches the terminal escaped, as the command
// line's own messages do: it cannot retitle the window or forge lines.
TEST_F(ExecutableTest, ControlBytesAndInvalidUtf8FromScriptsAndContentAreEscaped) {
    // Tells whether text still holds a control byte other than a line break, DEL, or 0xff, which
    // cannot occur in valid UTF-8. The cast comes first because char may be signed: 0xff would
    // then be -1 and not match its own value.
    auto raw = [](const std::string& text) {
        return std::any_of(text.begin(), text.end(), [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return (byte < 0x20 && c != '\n') || byte == 0x7f || byte == 0xff;
        });
    };
    const fs::path script = _dir / "hostile.zcs";
    std::ofstream(script) << "wait 0\n\x1b]0;pwned\x07 \xff\n";
    const RunResult bad = Run({"--headless", "--script", script.string(), "--data-dir", (_dir / "data").string()});
    EXPECT_EQ(bad.ExitCode, 2);
    EXPECT_NE(bad.Err.find(":2: unknown command \"\\x1b]0;pwned\\x07\""), std::string::npos) << bad.Err;
    EXPECT_FALSE(raw(bad.Err)) << bad.Err;

    const fs::path content = _dir / "content";
    fs::create_directories(content);
    std::ofstream(content / "build.json") << "{\"scenes\": [], \"\\u001b[2J\": 1}";  // a key that holds ESC
    fs::create_directories(content / "templates");
    // Here the bytes are in the file name itself, which Linux permits for anything but "/" and the
    // zero byte. The content "{" breaks off after one character, so the fault is reported at
    // column 2.
    std::ofstream(content / "templates" / "bad\x1b[31m\xff.json") << "{";
    const RunResult check = Run({"--check-content", "--content", content.string()});
    EXPECT_EQ(check.ExitCode, 3);
    EXPECT_NE(check.Err.find("build.json:/\\x1b[2J: unknown field"), std::string::npos) << check.Err;
    EXPECT_NE(check.Err.find("templates/bad\\x1b[31m\\xff.json:1:2: malformed JSON"), std::string::npos) << check.Err;
    EXPECT_FALSE(raw(check.Err)) << check.Err;
}

// Build lists the game cannot run fail the content check (exit 3) with the place
// and the rule, instead of sending the built-in player (or a player) round in circles.
TEST_F(ExecutableTest, ABuildListTheGameCannotRunFailsTheCheck) {
    const fs::path content = _dir / "content";
    // Starts from a full copy of the shipped content, in which just build.json is replaced, so the
    // faults found come from the build list.
    fs::copy(ZC_SHIPPED_CONTENT, content, fs::copy_options::recursive);
    const std::string boot = R"({"index": 0, "name": "Boot", "scene": "boot"})";
    const std::string teeth = R"({"index": 1, "name": "Teeth", "scene": "teeth"})";
    const std::string limb = R"({"index": 2, "name": "Limb", "scene": "limb"})";
    const std::string trepanation = R"({"index": 3, "name": "Trepanation", "scene": "trepanation"})";
    const std::string office = R"({"index": 4, "name": "Office", "scene": "office"})";
    // One build list, given as its entries, with all the faults the check has to report for it.
    struct Case {
        std::string what;
        std::vector<std::string> entries;
        std::vector<std::string> faults;
    };
    // A swap or a wrong role gives two faults, one for each misplaced scene, whereas a gap, an
    // empty list or a surplus index gives one. Each message begins with the place in the file, and
    // that place counts entries of the list from 0, not build indices.
    const Case cases[] = {
        {"the office and the teeth swapped",
         {boot, R"({"index": 1, "name": "Office", "scene": "office"})", limb, trepanation,
          R"({"index": 4, "name": "Teeth", "scene": "teeth"})"},
         {"build.json:/scenes/1/scene: build index 1: expected an operation scene (Teeth.EcsTeethStartup, "
          "Limb.EcsLimbStartup, Trepanation.EcsTrepanationStartup, or an operation stand-in), found "
          "Office.EcsOfficeStartup",
          "build.json:/scenes/4/scene: build index 4: expected the office (Office.EcsOfficeStartup, or the office "
          "stand-in), found Teeth.EcsTeethStartup"}},
        {"a gap", {boot, teeth, trepanation, office}, {"build.json:/scenes: build index 2 is missing"}},
        {"an empty list", {}, {"build.json:/scenes: the build list is empty: the game loads build indices 0 to 4"}},
        {"an index the game never loads",
         {boot, teeth, limb, trepanation, office, R"({"index": 5, "name": "Extra", "scene": "limb"})"},
         {"build.json:/scenes/5/index: build index 5 is not one the game loads (0 to 4)"}},
        {"the boot scene as an operation",
         {R"({"index": 0, "name": "Teeth", "scene": "teeth"})", R"({"index": 1, "name": "Boot", "scene": "boot"})",
          limb, trepanation, office},
         {"build.json:/scenes/0/scene: build index 0: expected the boot scene (with SceneComponents.AnalyticsManager), "
          "found Teeth.EcsTeethStartup",
          "build.json:/scenes/1/scene: build index 1: expected an operation scene (Teeth.EcsTeethStartup, "
          "Limb.EcsLimbStartup, Trepanation.EcsTrepanationStartup, or an operation stand-in), found the boot scene's "
          "SceneComponents.AnalyticsManager"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string list = "{\"scenes\": [";
        // Puts a comma before each entry but the first; the case without entries yields {"scenes":
        // []}, which is valid JSON with an empty list.
        for (std::size_t i = 0; i < c.entries.size(); ++i) list += (i == 0 ? "" : ", ") + c.entries[i];
        // Overwrites the list of the previous case; the stream closes here, before the child reads
        // the file.
        std::ofstream(content / "build.json", std::ios::trunc) << list << "]}";
        const RunResult check = Run({"--check-content", "--content", content.string()});
        EXPECT_EQ(check.ExitCode, 3);
        for (const std::string& fault : c.faults)
            EXPECT_NE(check.Err.find(fault + "\n"), std::string::npos) << fault << "\n" << check.Err;
        // Searched without the end of the word, so "1 content fault" and "2 content faults" both
        // fit. Together with the program name before the number it fixes the total, so a surplus
        // fault fails the case even though each expected one was found.
        const std::string count = std::to_string(c.faults.size()) + " content fault";
        EXPECT_NE(check.Err.find("zombie-clinic: " + count), std::string::npos) << check.Err;
    }
    // The player does not start on such a list: the game stops at its content.
    const RunResult play = Run({"--headless", "--autoplay", "1", "--content", content.string()});
    EXPECT_EQ(play.ExitCode, 3) << play.Err;
}

// Reads the whole file but keeps only its last line with text. A missing or empty file gives a
// null value, so callers have to check for an object before they index it.
nlohmann::json LastSnapshot(const fs::path& file) {
    std::ifstream in(file);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty()) last = line;
    return last.empty() ? nlohmann::json() : nlohmann::json::parse(last);
}

TEST_F(ExecutableTest, ThreeDaysOfTheBuiltInPlayerRecordedReplayToTheSameEnd) {
    const fs::path recording = _dir / "three-days.zcs";
    // Plays three days with a fixed seed and records them as a script, while the snapshots go to a
    // file for the later comparison.
    const RunResult played =
        Run({"--headless", "--autoplay", "3", "--seed", "5", "--data-dir", (_dir / "played").string(), "--record",
             recording.string(), "--state-out", (_dir / "played.jsonl").string()});
    ASSERT_EQ(played.ExitCode, 0) << played.Err;
    // Standard output must be a single JSON document; any extra line would make the parser throw
    // here.
    ASSERT_EQ(nlohmann::json::parse(played.Out)["daysPlayed"], 3);
    const std::string script = ReadAll(recording);
    EXPECT_NE(script.find("# zombie-clinic recording of the built-in player, 3 day(s)"), std::string::npos);

    // Replayed as the header says, from the same (fresh) saved data.
    std::vector<std::string> replay = TestSupport::ReplayArguments(script);
    ASSERT_FALSE(replay.empty()) << script.substr(0, 600);
    EXPECT_EQ(std::count(replay.begin(), replay.end(), "5"), 1) << "the seed";
    // The replay gets a data folder of its own. In the folder of the first run it would begin with
    // the money already earned there.
    replay.insert(replay.end(),
                  {"--data-dir", (_dir / "replayed").string(), "--state-out", (_dir / "replayed.jsonl").string()});
    const RunResult replayed = Run(replay);
    ASSERT_EQ(replayed.ExitCode, 0) << replayed.Err;

    const nlohmann::json a = LastSnapshot(_dir / "played.jsonl");
    const nlohmann::json b = LastSnapshot(_dir / "replayed.jsonl");
    ASSERT_TRUE(a.is_object());
    // Ties the two outputs of the played run together: the summary and its last snapshot must
    // agree on the money.
    EXPECT_EQ(a["money"], nlohmann::json::parse(played.Out)["money"]);
    EXPECT_GE(a["frame"].get<int>(), 1000) << "three whole days, not a stub";
    // Compares the last snapshot of each run and collects the differences as text, so a failure
    // shows what drifted apart and not merely that something did.
    const std::vector<std::string> differences = TestSupport::SnapshotDifferences(a, b);
    EXPECT_TRUE(differences.empty()) << ::testing::PrintToString(differences);
}

TEST_F(ExecutableTest, RecordRefusesToOverwriteItsOwnScript) {
    const fs::path script = Script("s.zcs", "frames 2\n");
    const RunResult r = Run({"--headless", "--script", script.string(), "--record", script.string()});
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_NE(r.Err.find("--record would overwrite the --script it runs"), std::string::npos) << r.Err;
    // Opening the recording for writing would already have emptied the script, so the refusal has
    // to come before the file is opened.
    EXPECT_EQ(ReadAll(script), "frames 2\n");
}

}  // namespace
