// The headless frame: each operation scene as `zombie-clinic --headless` runs it
// (content loaded, the boot scene, then the scene; physics, animation, audio and
// HUD modules on, no renderer) while the player only waits. For each scene:
//   us/frame     median over --runs runs of --frames frames each (min and max too)
//   allocations  heap allocations over all the timed frames, per frame (must be 0)
//   objects      live objects: in the scene, the persistent scene and the templates
//   stages       one more run with the runtime's stage clock on: each stage of the
//                frame and each module, in us per frame (the clock adds a little)
// With --census the live objects are also counted by the tree they belong to (the
// name of its root: a template, or an object of the scene) and by their own name,
// most common first.
// Exit 1 when content fails, a scene cannot be reached or a steady frame allocates.
//
//   frame_bench [--content DIR] [--frames N] [--runs R] [--settle N]
//               [--scene teeth|limb|trepanation|all] [--census [TOP]]
//
// Pin it to one core for figures: taskset -c 2 build/default/bench/frame/frame_bench

#include <cxxabi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "app/AppOptions.h"
#include "app/EngineModules.h"
#include "app/HeadlessRunner.h"
#include "app/RegisterGame.h"
#include "platform/audio/RecordingBackend.h"
#include "platform/random/Random.h"
#include "platform/scene/FrameStageTimes.h"
#include "platform/scene/Runtime.h"
#include "platform/store/DataFolder.h"
#include "platform/store/PersistentStore.h"
#include "platform/store/Prefs.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/AnalyticsReset.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int BootScene = 0;
constexpr int MaxLoadFrames = 600;

struct SceneChoice {
    std::string_view name;
    int buildIndex;
};
constexpr SceneChoice Scenes[] = {{"teeth", 1}, {"limb", 2}, {"trepanation", 3}};

struct Settings {
    App::AppOptions app;
    int frames = 600;
    int runs = 7;
    int settle = 120;
    bool census = false;
    int censusTop = 30;
    std::vector<SceneChoice> scenes;
};

std::string Demangled(const char* name) {
    int status = 0;
    char* plain = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string out = status == 0 && plain ? plain : name;
    std::free(plain);
    const std::size_t colon = out.rfind("::");
    return colon == std::string::npos ? out : out.substr(colon + 2);
}

// Frames with the pointer up where it rests, as the harness's frame driver sets it.
void RunFrames(Platform::Runtime& runtime, int frames) {
    const Platform::PointerSample resting{false, runtime.input().NextSample().Position, 0};
    for (int i = 0; i < frames; ++i) {
        runtime.input().SetSample(resting);
        runtime.Frame(App::HeadlessDt);
    }
}

// Frames until `buildIndex` is the active scene (false when it never becomes so).
bool ReachScene(Platform::Runtime& runtime, int buildIndex) {
    for (int i = 0; i < MaxLoadFrames && runtime.Scenes().ActiveBuildIndex() != buildIndex; ++i) RunFrames(runtime, 1);
    return runtime.Scenes().ActiveBuildIndex() == buildIndex;
}

void PrintObjects(Platform::Runtime& runtime, const Settings& settings) {
    Platform::SceneManager& scenes = runtime.Scenes();
    std::size_t inScene = 0, persistent = 0, templates = 0, total = 0;
    std::map<std::string, int> byName, byRoot;
    for (const auto& object : runtime.Objects()) {
        if (!object) continue;
        ++total;
        if (object->scene() == &scenes.ActiveScene()) ++inScene;
        if (object->scene() == &scenes.PersistentScene()) ++persistent;
        if (object->scene() == &scenes.TemplateScene()) ++templates;
        if (settings.census) {
            const char* where = object->scene() == &scenes.TemplateScene() ? "template  " : "live      ";
            ++byName[where + object->name()];
            ++byRoot[where + object->transform().Root().gameObject().name()];
        }
    }
    std::printf("  objects      %zu live: %zu in the scene, %zu persistent, %zu templates\n", total, inScene,
                persistent, templates);
    if (!settings.census) return;
    auto print = [&](const std::map<std::string, int>& tally, const char* what) {
        std::vector<std::pair<std::string, int>> counts(tally.begin(), tally.end());
        std::stable_sort(counts.begin(), counts.end(),
                         [](const auto& a, const auto& b) { return a.second > b.second; });
        std::printf("  census by %s (%zu of them):\n", what, counts.size());
        const std::size_t top = std::min(counts.size(), static_cast<std::size_t>(settings.censusTop));
        for (std::size_t i = 0; i < top; ++i) std::printf("    %6d  %s\n", counts[i].second, counts[i].first.c_str());
    };
    print(byRoot, "tree (root object)");
    print(byName, "name");
}

// An empty saved game in memory (the bench saves nothing), in use while it lives.
struct FreshStore {
    Platform::PersistentStore store;
    FreshStore() { Platform::Prefs::Use(&store); }
    ~FreshStore() { Platform::Prefs::Use(nullptr); }
    FreshStore(const FreshStore&) = delete;
    FreshStore& operator=(const FreshStore&) = delete;
};

bool BenchScene(const Settings& settings, SceneChoice choice) {
    // Saved progress starts empty for each scene, so that the boot scene always
    // goes on to the first operation.
    const FreshStore store;
    TestSupport::ResetAnalytics();  // a started game starts once per process otherwise
    Platform::Random::Seed(App::DefaultSeed);
    Platform::Runtime runtime;
    runtime.input().SetScreenSize(App::HeadlessWidth, App::HeadlessHeight);
    Platform::RecordingOptions recording;
    recording.KeepSeconds = 0.0;
    App::AddEngineModules(runtime, std::make_unique<Platform::RecordingBackend>(recording));
    std::vector<std::string> faults;
    std::unique_ptr<Platform::Content::ContentLibrary> content = App::RegisterGame(runtime, settings.app, faults);
    if (!content) {
        for (const std::string& fault : faults) std::fprintf(stderr, "%s\n", fault.c_str());
        return false;
    }
    runtime.Scenes().LoadSceneNow(BootScene);
    // The boot scene goes on to the first operation; the others are loaded from there.
    const bool reached = ReachScene(runtime, Scenes[0].buildIndex) &&
                         (choice.buildIndex == Scenes[0].buildIndex ||
                          (runtime.Scenes().LoadScene(choice.buildIndex), ReachScene(runtime, choice.buildIndex)));
    if (!reached) {
        std::fprintf(stderr, "frame_bench: scene %d (%s) was not reached\n", choice.buildIndex,
                     std::string(choice.name).c_str());
        return false;
    }
    RunFrames(runtime, settings.settle);

    std::vector<double> perFrameUs;
    perFrameUs.reserve(static_cast<std::size_t>(settings.runs));  // its growth is not the frames'
    const TestSupport::CountAllocations allocations;
    for (int run = 0; run < settings.runs; ++run) {
        const Clock::time_point start = Clock::now();
        RunFrames(runtime, settings.frames);
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        perFrameUs.push_back(us / settings.frames);
    }
    const long allocated = allocations.Count();
    const double timedFrames = static_cast<double>(settings.runs) * settings.frames;
    std::sort(perFrameUs.begin(), perFrameUs.end());

    std::printf("%s (scene %d), %d runs of %d frames after %d settling frames\n", std::string(choice.name).c_str(),
                choice.buildIndex, settings.runs, settings.frames, settings.settle);
    std::printf("  us/frame     %.2f median (%.2f-%.2f)\n", perFrameUs[perFrameUs.size() / 2], perFrameUs.front(),
                perFrameUs.back());
    std::printf("  allocations  %.3f per frame (%ld in %.0f frames)%s\n", static_cast<double>(allocated) / timedFrames,
                allocated, timedFrames, allocated == 0 ? "" : "  <- a steady frame must not allocate");
    PrintObjects(runtime, settings);

    Platform::FrameStageTimes stages;
    runtime.MeasureStages(&stages);
    RunFrames(runtime, settings.frames);
    runtime.MeasureStages(nullptr);
    const double frames = static_cast<double>(stages.Frames);
    double measured = 0.0;
    for (double s : stages.Seconds) measured += s;
    std::printf("  stages       %.2f us/frame with the stage clock on\n", 1e6 * measured / frames);
    for (int s = 0; s < Platform::FrameStageTimes::Count; ++s)
        if (stages.Seconds[static_cast<std::size_t>(s)] > 0.0)
            std::printf("    %-18s %7.2f us\n",
                        std::string(Platform::FrameStageTimes::StageNames[static_cast<std::size_t>(s)]).c_str(),
                        1e6 * stages.Seconds[static_cast<std::size_t>(s)] / frames);
    const std::vector<std::type_index> types = runtime.ModuleTypes();
    std::printf("  modules (all their hooks)\n");
    for (std::size_t i = 0; i < types.size() && i < stages.ModuleSeconds.size(); ++i)
        std::printf("    %-18s %7.2f us\n", Demangled(types[i].name()).c_str(), 1e6 * stages.ModuleSeconds[i] / frames);
    return allocated == 0;
}

int Usage() {
    std::fprintf(stderr, "usage: frame_bench [--content DIR] [--frames N] [--runs R] [--settle N]\n"
                         "                   [--scene teeth|limb|trepanation|all] [--census [TOP]]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    settings.app.ContentDir = ZC_CONTENT_DIR;  // the project's own content, unless --content names another
    std::string_view scene = "all";
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto count = [&](int& into, int least) {
            if (i + 1 >= argc) return false;
            into = std::atoi(argv[++i]);
            return into >= least;
        };
        if (arg == "--content" && i + 1 < argc) {
            settings.app.ContentDir = argv[++i];
        } else if (arg == "--frames") {
            if (!count(settings.frames, 1)) return Usage();
        } else if (arg == "--runs") {
            if (!count(settings.runs, 1)) return Usage();
        } else if (arg == "--settle") {
            if (!count(settings.settle, 0)) return Usage();
        } else if (arg == "--scene" && i + 1 < argc) {
            scene = argv[++i];
        } else if (arg == "--census") {
            settings.census = true;
            if (i + 1 < argc && argv[i + 1][0] != '-' && !count(settings.censusTop, 1)) return Usage();
        } else {
            return Usage();
        }
    }
    for (const SceneChoice& choice : Scenes)
        if (scene == "all" || scene == choice.name) settings.scenes.push_back(choice);
    if (settings.scenes.empty()) return Usage();

    // Saved data, analytics and the synthesis cache go to a folder of their own.
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "zc-frame-bench";
    Platform::SetDataFolderOverride(data.string());
    bool ok = true;
    for (const SceneChoice& choice : settings.scenes) ok = BenchScene(settings, choice) && ok;
    return ok ? 0 : 1;
}
