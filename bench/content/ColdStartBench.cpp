// The cold start: what the player waits for between launching the game and the
// first operation being on the screen. Phases, each timed once in a fresh
// process (the figure that matters) and then again warm:
//   types    registering the game's types and resource makers (once per process)
//   content  loading and checking every content file (sounds and pictures are
//            synthesised here, in parallel, into a fresh cache in the data folder)
//   scene    the boot scene, frames until it has loaded the first operation, and
//            that scene's first frame (Awake and Start of every object)
// Prints each phase and their sum as shares of the first-run goal, and the peak
// resident memory after each phase. With --repeat N the content load alone is
// then made N times more (a fresh runtime each, the cache now full, as on every
// start after the first) and its median printed against the later-run goal and
// as a ratio to the first run. Sounds and pictures are made in the background
// after the load: the time until the last of them arrived is printed too.
//
// Then the figures the player sees: the game itself started N times (--runs,
// default 7) to its first headless frame (`zombie-clinic --headless --frames 1`,
// wall time of the whole process), first in a fresh data folder each time and
// then with the cache full, each median against its goal. With --against EXE
// another build of the game (main's, say) is started the same way, run for run
// in turn with this one, and its medians and this build's ratio to them are
// printed: on a busy machine only a comparison in one run means anything.
//
//   content_bench [--content DIR] [--repeat N] [--runs N] [--against EXE]

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/AppOptions.h"
#include "app/EngineModules.h"
#include "app/RegisterGame.h"
#include "platform/audio/RecordingBackend.h"
#include "platform/log/Log.h"
#include "platform/scene/Runtime.h"
#include "platform/store/DataFolder.h"
#include "platform/store/PersistentStore.h"
#include "platform/store/Prefs.h"
#include "platform/synth/SynthProviders.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double GoalMs = 100.0;      // the first start, in a fresh data folder
constexpr double LaterGoalMs = 50.0;  // every start after it
constexpr int FirstOperation = 1;
constexpr int MaxBootFrames = 600;
constexpr float FrameTime = 1.0f / 60.0f;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

long PeakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct Phases {
    double types = 0.0;
    double content = 0.0;
    double scene = 0.0;
    double background = 0.0;  // from the start of the load until every sound and picture arrived
    long peakAfterContentKb = 0;
    long peakAfterSceneKb = 0;
    int bootFrames = 0;
    std::size_t objects = 0;
    double Total() const { return types + content + scene; }
};

// One start from nothing to the first operation's first frame. False when the
// content does not load or the boot scene never reaches the operation.
bool StartOnce(const App::AppOptions& options, Phases& out, bool contentOnly = false) {
    Platform::Runtime runtime;
    runtime.input().SetScreenSize(1080, 1920);
    Platform::RecordingOptions recording;
    recording.KeepSeconds = 0.0;
    App::AddEngineModules(runtime, std::make_unique<Platform::RecordingBackend>(recording));

    Clock::time_point start = Clock::now();
    App::RegisterGameTypes();
    App::UseBackgroundSynthesis();  // as the game starts
    out.types = MsSince(start);

    start = Clock::now();
    std::vector<std::string> faults;
    std::unique_ptr<Platform::Content::ContentLibrary> content = App::RegisterGame(runtime, options, faults);
    out.content = MsSince(start);
    const Clock::time_point loadStart = start;
    out.peakAfterContentKb = PeakKb();
    if (!content) {
        for (const std::string& fault : faults) std::fprintf(stderr, "%s\n", fault.c_str());
        return false;
    }
    if (contentOnly) {
        Platform::SynthProviders::WaitForBackground();  // the next load starts from a full cache
        return true;
    }

    start = Clock::now();
    runtime.Scenes().LoadSceneNow(0);
    Platform::SynthProviders::ReleaseBackground();  // as the game does once its first scene is built
    int frames = 0;
    while (runtime.Scenes().ActiveBuildIndex() != FirstOperation && frames < MaxBootFrames) {
        runtime.Frame(FrameTime);
        ++frames;
    }
    runtime.Frame(FrameTime);  // the operation's Awake and Start
    out.scene = MsSince(start);
    Platform::SynthProviders::WaitForBackground();
    out.background = MsSince(loadStart);
    out.peakAfterSceneKb = PeakKb();
    out.bootFrames = frames;
    out.objects = 0;
    for (const auto& object : runtime.Objects())
        if (object) ++out.objects;
    if (runtime.Scenes().ActiveBuildIndex() != FirstOperation) {
        std::fprintf(stderr, "content_bench: the boot scene did not load scene %d in %d frames\n", FirstOperation,
                     MaxBootFrames);
        return false;
    }
    return true;
}

double Share(double ms) { return 100.0 * ms / GoalMs; }

extern "C" char** environ;

// Wall time of one run of the game to its first headless frame; negative when
// it could not be started or failed.
double TimeGame(const std::string& exe, const std::string& content, const std::filesystem::path& data) {
    const std::string dataArg = data.string();
    const char* argv[] = {exe.c_str(),     "--headless", "--content", content.c_str(), "--data-dir",
                          dataArg.c_str(), "--frames",   "1",         nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const Clock::time_point start = Clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, exe.c_str(), &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1.0;
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1.0;
    const double ms = MsSince(start);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1.0;
}

struct Spread {
    double median = 0.0, low = 0.0, high = 0.0;
};

Spread SpreadOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
}

struct Starts {
    std::vector<double> first, later;
};

// One start in a fresh data folder, then one with the cache of `warm`; false when either failed.
bool TimeStarts(const std::string& exe, const std::string& content, const std::filesystem::path& warm, Starts& out) {
    const std::filesystem::path fresh = std::filesystem::temp_directory_path() / "zc-content-bench-fresh";
    std::filesystem::remove_all(fresh);
    out.first.push_back(TimeGame(exe, content, fresh));
    std::filesystem::remove_all(fresh);
    out.later.push_back(TimeGame(exe, content, warm));
    if (out.first.back() >= 0.0 && out.later.back() >= 0.0) return true;
    std::fprintf(stderr, "content_bench: %s did not run to its first frame\n", exe.c_str());
    return false;
}

// The game started `runs` times, first each time in a fresh data folder, then
// with the cache of `warm` (full); `against` (when given) in turn with it.
// False when a run failed.
bool TimeGameStarts(const std::string& content, const std::filesystem::path& warm, int runs,
                    const std::string& against) {
    Starts ours, theirs;
    for (int i = 0; i < runs; ++i) {
        if (!TimeStarts(ZC_GAME_EXE, content, warm, ours)) return false;
        if (!against.empty() && !TimeStarts(against, content, warm, theirs)) return false;
    }
    const Spread a = SpreadOf(ours.first);
    const Spread b = SpreadOf(ours.later);
    std::printf("the game to its first headless frame (zombie-clinic --headless --frames 1, %d runs each, wall time)\n",
                runs);
    std::printf("  first run, fresh data folder  median %7.2f ms (range %.2f-%.2f)  %5.1f %% of the %.0f ms goal  %s\n",
                a.median, a.low, a.high, 100.0 * a.median / GoalMs, GoalMs, a.median < GoalMs ? "met" : "MISSED");
    std::printf("  later run, cache full         median %7.2f ms (range %.2f-%.2f)  %5.1f %% of the %.0f ms goal  %s\n",
                b.median, b.low, b.high, 100.0 * b.median / LaterGoalMs, LaterGoalMs,
                b.median < LaterGoalMs ? "met" : "MISSED");
    if (against.empty()) return true;
    const Spread c = SpreadOf(theirs.first);
    const Spread d = SpreadOf(theirs.later);
    std::printf("  %s, in turn with it:\n", against.c_str());
    std::printf("  first run, fresh data folder  median %7.2f ms (range %.2f-%.2f)  this build %.3fx of it\n", c.median,
                c.low, c.high, a.median / c.median);
    std::printf("  later run, cache full         median %7.2f ms (range %.2f-%.2f)  this build %.3fx of it\n", d.median,
                d.low, d.high, b.median / d.median);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    App::AppOptions options;
    options.ContentDir = ZC_CONTENT_DIR;  // the project's own content, unless --content names another
    int repeat = 5;
    int runs = 7;
    std::string against;  // another build of the game, timed in turn with this one
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--content" && i + 1 < argc) {
            options.ContentDir = argv[++i];
        } else if (arg == "--repeat" && i + 1 < argc) {
            repeat = std::max(0, std::atoi(argv[++i]));
        } else if (arg == "--runs" && i + 1 < argc) {
            runs = std::max(0, std::atoi(argv[++i]));
        } else if (arg == "--against" && i + 1 < argc) {
            against = argv[++i];
        } else {
            std::fprintf(stderr, "usage: content_bench [--content DIR] [--repeat N] [--runs N] [--against EXE]\n");
            return 2;
        }
    }
    // Saved data, analytics and the synthesis cache go to a folder of their own,
    // emptied so that the first start makes everything.
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "zc-content-bench";
    std::filesystem::remove_all(data);
    Platform::SetDataFolderOverride(data.string());
    Platform::PersistentStore store;  // in memory: the bench saves nothing
    Platform::Prefs::Use(&store);

    const long baseKb = PeakKb();
    Phases cold;
    if (!StartOnce(options, cold)) return 1;

    std::vector<double> loads;
    for (int i = 0; i < repeat; ++i) {
        Phases run;
        if (!StartOnce(options, run, true)) return 1;
        loads.push_back(run.content);
    }
    Platform::Prefs::Use(nullptr);

    std::printf("cold start in a fresh data folder (goal %.0f ms), content %s\n", GoalMs,
                App::ContentRoot(options).c_str());
    std::printf("  types    %8.2f ms  %5.1f %%\n", cold.types, Share(cold.types));
    std::printf("  content  %8.2f ms  %5.1f %%\n", cold.content, Share(cold.content));
    std::printf("  scene    %8.2f ms  %5.1f %%  (%d boot frames, %zu objects live)\n", cold.scene, Share(cold.scene),
                cold.bootFrames, cold.objects);
    std::printf("  total    %8.2f ms  %5.1f %%\n", cold.Total(), Share(cold.Total()));
    std::printf("  every sound and picture made %.2f ms after the load began (in the background)\n", cold.background);
    std::printf("peak resident: %ld kB before, %ld kB after the content, %ld kB after the first scene\n", baseKb,
                cold.peakAfterContentKb, cold.peakAfterSceneKb);
    if (!loads.empty()) {
        std::sort(loads.begin(), loads.end());
        const double median = loads[loads.size() / 2];
        std::printf(
            "content load again, from the cache (median of %zu, range %.2f-%.2f): %.2f ms, %.1f %% of the %.0f ms "
            "goal; %.2fx faster than the first; peak resident after %ld kB\n",
            loads.size(), loads.front(), loads.back(), median, 100.0 * median / LaterGoalMs, LaterGoalMs,
            median > 0.0 ? cold.content / median : 0.0, PeakKb());
    }
    std::fflush(stdout);
    if (runs > 0 && !TimeGameStarts(App::ContentRoot(options), data, runs, against)) return 1;
    return 0;
}
