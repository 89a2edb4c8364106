#include "app/WindowedRunner.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/EngineModules.h"
#include "app/ExitCode.h"
#include "app/GameStore.h"
#include "app/HeadlessRunner.h"
#include "app/QualitySetting.h"
#include "app/RegisterGame.h"
#include "app/harness/HeadlessModes.h"
#include "platform/audio/OpenAlBackend.h"
#include "platform/haptics/Haptics.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Runtime.h"
#include "platform/store/DataFolder.h"
#include "platform/store/Prefs.h"
#include "platform/window/ControllerRumble.h"
#include "platform/window/RunWindowed.h"
#include "platform/window/Window.h"
#include "platform/window/WindowSession.h"

namespace App {
namespace {

std::string Describe(const Platform::WindowedReport& report) {
    char line[256];
    std::snprintf(line, sizeof line,
                  "windowed run: %lld frames at %dx%d (%d samples, quality %s) on %s; first frame after %.3f s; "
                  "%.3f ms a frame, %.3f ms of it rendering",
                  static_cast<long long>(report.Frames), report.DrawableWidth, report.DrawableHeight,
                  report.MsaaSamples, std::string(Platform::QualityName(report.Quality)).c_str(), report.Device.c_str(),
                  report.SecondsToFirstFrame, report.AverageFrameMilliseconds, report.AverageRenderMilliseconds);
    return line;
}

// A script or the built-in player in the window: the harness runs the frames
// with its fixed frame time and its own pointer, exactly as headless; the
// window only shows each frame. Real mouse input is not read.
int RunHarnessInWindow(Platform::Runtime& runtime, const AppOptions& options, const Platform::WindowOptions& window) {
    Platform::WindowSession session(runtime);
    std::string error;
    if (!session.Open(window, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return ExitBadUsage;
    }
    // The harness's frames are not timed against the display: auto keeps the level it begins at.
    session.renderer().SetQuality(window.Quality);
    bool closed = false;
    const int code = Harness::RunHeadlessMode(runtime, options, [&session, &closed] {
        session.Present();
        session.PumpEvents();
        closed = session.CloseRequested();
        return !closed;
    });
    if (closed) Platform::Log::Info("the window was closed: the run stops there");
    if (!options.Screenshot.empty()) {
        if (!session.WriteScreenshot(options.Screenshot, error)) {
            std::fprintf(stderr, "zombie-clinic: screenshot: %s\n", error.c_str());
            return code == ExitDone ? ExitBadUsage : code;
        }
        Platform::Log::Info("screenshot written to " + options.Screenshot.string());
    }
    return code;
}

}  // namespace

int RunWindowedGame(const AppOptions& options) {
    std::string error;
    // Refuse before opening sound or the store: nothing to clean up then.
    if (!Platform::Window::DisplayAvailable("zombie-clinic", error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return ExitBadUsage;
    }
    if (!options.DataDir.empty()) Platform::SetDataFolderOverride(options.DataDir);
    // A script or the player runs as it does headless, the seed included.
    const bool harness = !options.Script.empty() || options.AutoplayDays.has_value();
    if (options.Seed || harness) Platform::Random::Seed(options.Seed.value_or(DefaultSeed));

    GameStore store;  // money and upgrades, committed on every write

    Platform::Runtime runtime;
    runtime.input().SetScreenSize(options.Width.value_or(WindowedWidth), options.Height.value_or(WindowedHeight));
    AddEngineModules(runtime, Platform::OpenAlBackend::Open());
    // Declared after the runtime so that it goes first: its templates live there.
    std::unique_ptr<Platform::Content::ContentLibrary> content = LoadGameOrReport(runtime, options);
    if (!content) return ExitContentFailed;
    runtime.Scenes().LoadSceneNow(0);

    // Vibration goes to a game controller's rumble where one is attached.
    if (auto rumble = Platform::ControllerRumble::Open()) Platform::Haptics::SetOutput(std::move(rumble));
    struct HapticsRelease {
        ~HapticsRelease() { Platform::Haptics::SetOutput(nullptr); }
    } hapticsRelease;

    Platform::WindowOptions window;
    window.Width = options.Width.value_or(WindowedWidth);
    window.Height = options.Height.value_or(WindowedHeight);
    window.Frames = options.Frames;
    window.Screenshot = options.Screenshot;
    const Platform::QualityChoice quality = ResolveQualityChoice(options);
    window.Quality = StartLevel(quality);
    window.AutoQuality = quality == Platform::QualityChoice::Auto;
    window.QualitySettled = RememberAutoLevel;
    if (harness) return RunHarnessInWindow(runtime, options, window);
    Platform::WindowedReport report;
    const int code = Platform::RunWindowed(runtime, window, &report);
    if (report.Frames > 0) Platform::Log::Info(Describe(report));
    return code;
}

}  // namespace App
