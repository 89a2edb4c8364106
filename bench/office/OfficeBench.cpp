// The office scene's figures: how long it takes to load (the scene built from
// the loaded content and its first frame: Awake and Start of every object, the
// room set up), and one steady office frame (the camera swaying) against the
// 16.67 ms budget of 60 Hz, with the heap allocations per steady frame (goal 0).
// Headless: the game's side of a frame, without rendering. Each figure is the
// median of --repeat runs.
//
//   office_bench [--content DIR] [--repeat N]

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
#include "platform/scene/Runtime.h"
#include "platform/store/DataFolder.h"
#include "platform/store/PersistentStore.h"
#include "platform/store/Prefs.h"
#include "tests/support/AllocationCounter.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int OfficeScene = 4;
constexpr float FrameTime = 1.0f / 60.0f;
constexpr double BudgetMs = 1000.0 / 60.0;
constexpr int SteadyFrames = 600;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Run {
    double loadMs = 0.0;
    double frameMs = 0.0;
    long allocations = 0;
    std::size_t objects = 0;
};

bool RunOnce(const App::AppOptions& options, Run& out) {
    Platform::Runtime runtime;
    runtime.input().SetScreenSize(1080, 1920);
    Platform::RecordingOptions recording;
    recording.KeepSeconds = 0.0;
    App::AddEngineModules(runtime, std::make_unique<Platform::RecordingBackend>(recording));
    std::vector<std::string> faults;
    std::unique_ptr<Platform::Content::ContentLibrary> content = App::RegisterGame(runtime, options, faults);
    if (!content) {
        for (const std::string& fault : faults) std::fprintf(stderr, "%s\n", fault.c_str());
        return false;
    }
    Platform::Prefs::SetInt("StartedMoney", 1);
    Platform::Prefs::SetInt("Money", 500);

    Clock::time_point start = Clock::now();
    runtime.Scenes().LoadSceneNow(OfficeScene);
    runtime.Frame(FrameTime);
    out.loadMs = MsSince(start);
    for (const auto& object : runtime.Objects())
        if (object) ++out.objects;

    for (int i = 0; i < 60; ++i) runtime.Frame(FrameTime);  // settled into the sway
    const long before = TestSupport::AllocationCounter::Count();
    start = Clock::now();
    for (int i = 0; i < SteadyFrames; ++i) runtime.Frame(FrameTime);
    out.frameMs = MsSince(start) / SteadyFrames;
    out.allocations = TestSupport::AllocationCounter::Count() - before;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    App::AppOptions options;
    options.ContentDir = ZC_CONTENT_DIR;  // the source folder's content unless --content names another
    int repeat = 7;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--content" && i + 1 < argc) {
            options.ContentDir = argv[++i];
        } else if (arg == "--repeat" && i + 1 < argc) {
            repeat = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: office_bench [--content DIR] [--repeat N]\n");
            return 2;
        }
    }
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "zc-office-bench";
    std::filesystem::remove_all(data);
    Platform::SetDataFolderOverride(data.string());
    Platform::PersistentStore store;  // in memory: the bench saves nothing
    Platform::Prefs::Use(&store);

    std::vector<double> loads, frames;
    long allocations = 0;
    std::size_t objects = 0;
    for (int i = 0; i < repeat; ++i) {
        Run run;
        if (!RunOnce(options, run)) return 1;
        loads.push_back(run.loadMs);
        frames.push_back(run.frameMs);
        allocations = std::max(allocations, run.allocations);
        objects = run.objects;
    }
    Platform::Prefs::Use(nullptr);
    std::filesystem::remove_all(data);

    const double frame = Median(frames);
    std::printf("office scene (median of %d runs, %zu objects live)\n", repeat, objects);
    std::printf("  load         %8.3f ms  (scene built and its first frame)\n", Median(loads));
    std::printf("  steady frame %8.4f ms  %6.3f %% of %.2f ms\n", frame, 100.0 * frame / BudgetMs, BudgetMs);
    std::printf("  allocations  %8.3f per steady frame (%ld in %d frames, worst run)\n",
                static_cast<double>(allocations) / SteadyFrames, allocations, SteadyFrames);
    return 0;
}
