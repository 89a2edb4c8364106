// The renderer on the real teeth scene. The game plays headless (fixed frame
// time, fixed seed) until the teeth operation waits for its first tap, and is
// then held still: that frame is rendered N times at each quality level into
// the off-screen frame (nothing is presented), each one waited for and timed.
// Right after each level the same scene goes through a trivial pass (the same
// objects at the same detail, depth and one flat colour) as the floor that
// level is measured against. Prints per level the milliseconds a frame
// (median, fastest and slowest tenth), its share of the 16.67 ms budget, its
// ratio to the floor, and from one counted frame the fragment shader runs and
// primitives per pass.
//
// "cpu ms" is the processor time of every thread (the rasteriser's included)
// per frame: other programs on the same cores change it far less than the wall
// clock, which makes it the figure to compare between runs.
//
//   render_bench [--frames N] [--width W] [--height H] [--content DIR] [--scene N]
//                [--level low|medium|high]... [--screenshots DIR]
//                [--msaa N] [--edges 0|1] [--shadow-map N] [--soft-shadows 0|1] [--edge-error PX]
//                [--scale S] [--gradient 0|1] [--present 0|1] [--pass-times 0|1] [--reuse-shadows 0|1]
//                [--only-facing 0|1] [--batch 0|1]
//
// --msaa to --gradient override one setting of every level measured, to weigh
// one part of the frame. --present 1 also shows each frame in the (hidden)
// window, as the game does. --pass-times 1 adds, per level, the wall time of
// each pass with the GPU waited for before and after it (passes cannot overlap
// then, so the sum is more than a frame), and the rest of the frame: setting up,
// and showing it with --present 1. The frame is held still, so the shadow map
// would be drawn once and then kept: --reuse-shadows 0 draws it every frame, as
// a scene where something moves does. --only-facing 0 hands GL every triangle of
// the round shapes, also those facing away. --batch 0 makes every mesh part a GL
// draw of its own, where copies of one mesh in one state would share one. Needs
// a display (the window stays hidden); take timings pinned, e.g. `LIBGL_ALWAYS_SOFTWARE=1 taskset -c 0,1 render_bench` under Xvfb.

#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Under valgrind --tool=callgrind --instr-atstart=no, each level's timed frames
// are counted on their own and dumped under its name: instruction counts that
// no other program on the machine can disturb. Without valgrind these do nothing.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

#include "app/AppOptions.h"
#include "app/EngineModules.h"
#include "app/RegisterGame.h"
#include "platform/audio/RecordingBackend.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Runtime.h"
#include "platform/store/DataFolder.h"
#include "platform/store/PersistentStore.h"
#include "platform/store/Prefs.h"
#include "platform/window/Window.h"

namespace {

using Clock = std::chrono::steady_clock;
using Platform::RenderPass;
using Platform::RenderQuality;
using Platform::RenderSettings;

constexpr double BudgetMs = 1000.0 / 60.0;
constexpr float FrameTime = 1.0f / 60.0f;
constexpr int FirstOperation = 1;
constexpr int MaxBootFrames = 600;
constexpr int SettleFrames = 180;  // the camera reaches the patient and the hint shows
constexpr int WarmUpFrames = 10;   // shader variants, textures and shapes are made here

struct Options {
    int frames = 120;
    int width = 540;
    int height = 960;
    std::optional<int> scene;
    std::vector<RenderQuality> levels;
    std::filesystem::path screenshots;
    App::AppOptions app;
    // Overrides of single settings.
    std::optional<int> msaa, shadowMap;
    std::optional<bool> edges, softShadows;
    std::optional<float> edgeError, scale;
    std::optional<bool> gradient;
    bool present = false;
    bool passTimes = false;
    bool reuseShadows = true;
    bool onlyFacing = true;
    bool batch = true;
};

// Milliseconds a pass, waited for, averaged over the frames of one level.
struct PassTimes {
    std::array<double, static_cast<std::size_t>(RenderPass::Count)> pass{};
    double rest = 0;  // the frame's wall time outside the passes
};

struct Timing {
    double median = 0, fast = 0, slow = 0;  // ms: the median, the fastest and the slowest tenth
    double cpu = 0;  // ms of processor time a frame, every thread of the process (the rasteriser's too)
};

struct LevelResult {
    RenderQuality level{};
    RenderSettings settings;
    Timing full, floor;
    Platform::RenderStats counted, floorCounted;
    PassTimes passes;
};

[[noreturn]] void Usage() {
    std::fprintf(stderr, "usage: render_bench [--frames N] [--width W] [--height H] [--content DIR] [--scene N]\n"
                         "                    [--level low|medium|high]... [--screenshots DIR]\n"
                         "                    [--msaa N] [--edges 0|1] [--shadow-map N] [--soft-shadows 0|1] "
                         "[--edge-error PX]\n"
                         "                    [--scale S] [--gradient 0|1] [--present 0|1] [--pass-times 0|1]"
                         " [--reuse-shadows 0|1] [--only-facing 0|1] [--batch 0|1]\n");
    std::exit(2);
}

int ToInt(const char* text, int low, int high) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < low || value > high) Usage();
    return static_cast<int>(value);
}

Options Parse(int argc, char** argv) {
    Options o;
    o.app.ContentDir = ZC_CONTENT_DIR;  // the source folder's content unless --content names another
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (i + 1 >= argc) Usage();
        const char* value = argv[++i];
        if (arg == "--frames") o.frames = ToInt(value, 1, 100000);
        else if (arg == "--width") o.width = ToInt(value, 16, 8192);
        else if (arg == "--height") o.height = ToInt(value, 16, 8192);
        else if (arg == "--content") o.app.ContentDir = value;
        else if (arg == "--scene") o.scene = ToInt(value, 1, 4);
        else if (arg == "--screenshots") o.screenshots = value;
        else if (arg == "--msaa") o.msaa = ToInt(value, 1, 16);
        else if (arg == "--edges") o.edges = ToInt(value, 0, 1) == 1;
        else if (arg == "--shadow-map") o.shadowMap = ToInt(value, 0, 8192);
        else if (arg == "--soft-shadows") o.softShadows = ToInt(value, 0, 1) == 1;
        else if (arg == "--edge-error") o.edgeError = static_cast<float>(std::atof(value));
        else if (arg == "--scale") o.scale = static_cast<float>(std::atof(value));
        else if (arg == "--gradient") o.gradient = ToInt(value, 0, 1) == 1;
        else if (arg == "--present") o.present = ToInt(value, 0, 1) == 1;
        else if (arg == "--pass-times") o.passTimes = ToInt(value, 0, 1) == 1;
        else if (arg == "--reuse-shadows") o.reuseShadows = ToInt(value, 0, 1) == 1;
        else if (arg == "--only-facing") o.onlyFacing = ToInt(value, 0, 1) == 1;
        else if (arg == "--batch") o.batch = ToInt(value, 0, 1) == 1;
        else if (arg == "--level") {
            const auto choice = Platform::ParseQualityChoice(value);
            if (!choice || *choice == Platform::QualityChoice::Auto) Usage();
            o.levels.push_back(static_cast<RenderQuality>(*choice));
        } else {
            Usage();
        }
    }
    if (o.levels.empty()) o.levels = {RenderQuality::High, RenderQuality::Medium, RenderQuality::Low};
    return o;
}

RenderSettings SettingsFor(const Options& o, RenderQuality level) {
    RenderSettings s = Platform::SettingsFor(level);
    if (o.msaa) s.MsaaSamples = *o.msaa;
    if (o.edges) s.EdgeSmoothing = *o.edges;
    if (o.shadowMap) s.ShadowMapSize = *o.shadowMap;
    if (o.softShadows) s.SoftShadows = *o.softShadows;
    if (o.edgeError) s.EdgeError = *o.edgeError;
    if (o.scale) s.RenderScale = *o.scale;
    if (o.gradient) s.SkyGradient = *o.gradient;
    return s;
}

// Processor time of the whole process: unlike the wall clock, other programs
// running on the same cores hardly change it.
double CpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) * 1e-3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

Timing Time(Platform::Renderer& renderer, Platform::Window& window, bool present, int frames,
            const std::string& label) {
    const auto frame = [&] {
        renderer.Render();
        if (present) window.SwapBuffers();
    };
    for (int i = 0; i < WarmUpFrames; ++i) frame();
    renderer.Finish();
    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(frames));
    const double cpuStart = CpuMs();
    CALLGRIND_ZERO_STATS;
    CALLGRIND_START_INSTRUMENTATION;
    for (int i = 0; i < frames; ++i) {
        const Clock::time_point start = Clock::now();
        frame();
        renderer.Finish();
        ms.push_back(MsSince(start));
    }
    CALLGRIND_STOP_INSTRUMENTATION;
    CALLGRIND_DUMP_STATS_AT(label.c_str());
    const double cpu = (CpuMs() - cpuStart) / frames;
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double share) {
        return ms[std::min(ms.size() - 1, static_cast<std::size_t>(share * static_cast<double>(ms.size())))];
    };
    return {at(0.5), at(0.1), at(0.9), cpu};
}

PassTimes TimePasses(Platform::Renderer& renderer, Platform::Window& window, bool present, int frames) {
    PassTimes t;
    renderer.SetTimePasses(true);
    for (int i = 0; i < frames; ++i) {
        const Clock::time_point start = Clock::now();
        renderer.Render();
        double passes = 0;
        for (std::size_t p = 0; p < t.pass.size(); ++p) {
            const double ms = static_cast<double>(renderer.Stats().PassMilliseconds[p]);
            t.pass[p] += ms / frames;
            passes += ms;
        }
        if (present) window.SwapBuffers();
        renderer.Finish();
        t.rest += (MsSince(start) - passes) / frames;
    }
    renderer.SetTimePasses(false);
    return t;
}

Platform::RenderStats Count(Platform::Renderer& renderer) {
    renderer.SetCountWork(true);
    renderer.Render();
    renderer.SetCountWork(false);
    return renderer.Stats();
}

std::string Millions(std::int64_t count) {
    if (count < 0) return "n/a";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f M", static_cast<double>(count) / 1e6);
    return text;
}

std::string Thousands(std::int64_t count) {
    if (count < 0) return "n/a";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f k", static_cast<double>(count) / 1e3);
    return text;
}

// Boots the game to the first operation and lets it settle, or fails with a message.
bool ReachScene(Platform::Runtime& runtime, const Options& o) {
    runtime.Scenes().LoadSceneNow(0);
    int frames = 0;
    while (runtime.Scenes().ActiveBuildIndex() != FirstOperation && frames++ < MaxBootFrames) runtime.Frame(FrameTime);
    if (runtime.Scenes().ActiveBuildIndex() != FirstOperation) {
        std::fprintf(stderr, "render_bench: the boot scene did not reach scene %d\n", FirstOperation);
        return false;
    }
    if (o.scene && *o.scene != FirstOperation) {
        runtime.Scenes().LoadScene(*o.scene);
        runtime.Frame(FrameTime);
    }
    for (int i = 0; i < SettleFrames; ++i) runtime.Frame(FrameTime);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const Options o = Parse(argc, argv);

    Platform::WindowOptions windowOptions;
    windowOptions.Width = o.width;
    windowOptions.Height = o.height;
    windowOptions.Hidden = true;
    windowOptions.Vsync = false;
    windowOptions.ProgramName = "render_bench";
    Platform::Window window;
    std::string error;
    if (!window.Open(windowOptions, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }

    // Saved data goes nowhere: the bench plays from defaults every time.
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "zc-render-bench";
    std::filesystem::remove_all(data);
    Platform::SetDataFolderOverride(data.string());
    Platform::PersistentStore store;
    Platform::Prefs::Use(&store);
    Platform::Random::Seed(1);

    int code = 0;
    {
        Platform::Runtime runtime;
        runtime.input().SetScreenSize(o.width, o.height);
        Platform::RecordingOptions recording;
        recording.KeepSeconds = 0.0;
        App::AddEngineModules(runtime, std::make_unique<Platform::RecordingBackend>(recording));
        App::RegisterGameTypes();
        std::vector<std::string> faults;
        std::unique_ptr<Platform::Content::ContentLibrary> content = App::RegisterGame(runtime, o.app, faults);
        if (!content) {
            for (const std::string& fault : faults) std::fprintf(stderr, "%s\n", fault.c_str());
            return 3;
        }
        if (!ReachScene(runtime, o)) return 1;

        Platform::Renderer& renderer = runtime.AddModule<Platform::Renderer>();
        if (!renderer.Initialise(error)) {
            std::fprintf(stderr, "render_bench: %s\n", error.c_str());
            return 2;
        }
        renderer.SetPresent(o.present);
        renderer.SetPresentDirect(o.present);
        renderer.SetReuseShadowMap(o.reuseShadows);
        renderer.SetDrawOnlyFacing(o.onlyFacing);
        renderer.SetBatchDraws(o.batch);
        if (!o.screenshots.empty()) std::filesystem::create_directories(o.screenshots);

        std::vector<LevelResult> results;
        for (RenderQuality level : o.levels) {
            LevelResult r;
            r.level = level;
            r.settings = SettingsFor(o, level);
            renderer.SetSettings(r.settings);
            renderer.SetFloorPass(false);
            const std::string name(Platform::QualityName(level));
            r.full = Time(renderer, window, o.present, o.frames, name);
            r.counted = Count(renderer);
            if (o.passTimes) r.passes = TimePasses(renderer, window, o.present, std::min(o.frames, 60));
            if (!o.screenshots.empty()) {
                const auto file = o.screenshots / (std::string(Platform::QualityName(level)) + ".png");
                if (!renderer.WriteScreenshot(file, error)) std::fprintf(stderr, "render_bench: %s\n", error.c_str());
            }
            renderer.SetFloorPass(true);
            r.floor = Time(renderer, window, o.present, o.frames, name + "-floor");
            r.floorCounted = Count(renderer);
            renderer.SetFloorPass(false);
            results.push_back(r);
        }

        std::printf("render bench: scene %d at %dx%d on %s, %d frames a level (median, fastest-slowest tenth)\n",
                    runtime.Scenes().ActiveBuildIndex(), o.width, o.height, renderer.DeviceName().c_str(), o.frames);
        std::printf("%-7s %-22s %7s %-22s %6s   %-9s %-9s %s\n", "level", "ms a frame", "budget", "floor ms", "ratio",
                    "cpu ms", "floor cpu", "cpu ratio");
        for (const LevelResult& r : results) {
            char full[64], floor[64];
            std::snprintf(full, sizeof full, "%.2f (%.2f-%.2f)", r.full.median, r.full.fast, r.full.slow);
            std::snprintf(floor, sizeof floor, "%.2f (%.2f-%.2f)", r.floor.median, r.floor.fast, r.floor.slow);
            std::printf("%-7s %-22s %6.1f%% %-22s %5.2fx   %-9.2f %-9.2f %.2fx\n",
                        std::string(Platform::QualityName(r.level)).c_str(), full, 100.0 * r.full.median / BudgetMs,
                        floor, r.full.median / r.floor.median, r.full.cpu, r.floor.cpu, r.full.cpu / r.floor.cpu);
        }
        std::printf("\n%-7s %-10s %-40s %-10s %-10s %s\n", "level", "fragments", "  shadow / scene / post / hud",
                    "primitives", "floor frag",
                    "triangles (main, shadow), meshes, casters, dark/partial, settings; GL draws (main, shadow)");
        for (const LevelResult& r : results) {
            const auto& f = r.counted.PassFragmentRuns;
            const auto pass = [&](RenderPass p) { return Millions(f[static_cast<std::size_t>(p)]); };
            const std::string passes = "  " + pass(RenderPass::Shadow) + " / " + pass(RenderPass::Scene) + " / " +
                                       pass(RenderPass::Post) + " / " + pass(RenderPass::Hud);
            std::printf(
                "%-7s %-10s %-40s %-10s %-10s %d, %d, %d, %d, %d/%d; msaa %d, edges %d, shadow map %d%s, edge %.2f px, "
                "scale %.2f%s; draws %d, %d\n",
                std::string(Platform::QualityName(r.level)).c_str(), Millions(r.counted.FragmentRuns).c_str(),
                passes.c_str(), Thousands(r.counted.Primitives).c_str(), Millions(r.floorCounted.FragmentRuns).c_str(),
                r.counted.Triangles, r.counted.ShadowTriangles, r.counted.MeshesDrawn, r.counted.ShadowCasters,
                r.counted.DarkReceivers, r.counted.PartialReceivers, r.settings.MsaaSamples,
                r.settings.EdgeSmoothing ? 1 : 0, r.settings.ShadowMapSize, r.settings.SoftShadows ? " soft" : "",
                static_cast<double>(r.settings.EdgeError), static_cast<double>(r.settings.RenderScale),
                r.counted.ShadowMapReused ? ", shadow map reused" : "", r.counted.DrawCalls, r.counted.ShadowDrawCalls);
        }
        if (o.passTimes) {
            std::printf("\n%-7s %s\n", "level", "ms a pass, each waited for: shadow / scene / post / hud / rest");
            for (const LevelResult& r : results) {
                const auto& t = r.passes.pass;
                std::printf("%-7s %.2f / %.2f / %.2f / %.2f / %.2f\n",
                            std::string(Platform::QualityName(r.level)).c_str(), t[0], t[1], t[2], t[3], r.passes.rest);
            }
        }
        if (!results.empty() && results.front().counted.FragmentRuns < 0)
            std::printf("(this GL counts no fragment shader runs: GL_ARB_pipeline_statistics_query is missing)\n");
        renderer.Shutdown();
    }
    Platform::Prefs::Use(nullptr);
    window.Close();
    return code;
}
