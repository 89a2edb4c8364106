#include "app/WindowedRunner.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/EngineModules.h"
#include "app/ExitCode.h"
#include "app/GameStore.h"
#include "app/HeadlessRunner.h"
#include "app/QualitySetting.h"
#include "app/RegisterGame.h"
#include "app/WindowSettings.h"
#include "app/WindowTitle.h"
#include "app/harness/HeadlessModes.h"
#include "app/harness/PointerRecorder.h"
#include "app/harness/SnapshotWriter.h"
#include "platform/audio/OpenAlBackend.h"
#include "platform/haptics/Haptics.h"
#include "platform/log/Log.h"
#include "platform/log/Printable.h"
#include "platform/random/Random.h"
#include "platform/render/HudFonts.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Runtime.h"
#include "platform/store/DataFolder.h"
#include "platform/store/Prefs.h"
#include "platform/synth/SynthProviders.h"
#include "platform/window/ControllerRumble.h"
#include "platform/window/RunWindowed.h"
#include "platform/window/SoftwareRasteriserThreads.h"
#include "platform/window/Window.h"
#include "platform/window/WindowSession.h"

namespace App {
namespace {

std::string Describe(const Platform::WindowedReport& report) {
    char line[384];
    std::snprintf(line, sizeof line,
                  "windowed run: %lld game steps, %lld pictures at %dx%d (%d samples, quality %s) on %s; first "
                  "picture after %.3f s; %.3f ms a picture, %.3f ms of it rendering (the work; %.3f ms a turn "
                  "with %.2f s spent waiting for the next step)",
                  static_cast<long long>(report.Frames), static_cast<long long>(report.Turns), report.DrawableWidth,
                  report.DrawableHeight, report.MsaaSamples, std::string(Platform::QualityName(report.Quality)).c_str(),
                  report.Device.c_str(), report.SecondsToFirstFrame, report.AverageBusyMilliseconds,
                  report.AverageRenderMilliseconds, report.AverageFrameMilliseconds, report.WaitedSeconds);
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

// Free play with --record: the recording opens at the first game step, when the
// window's drawable size (the screen the replay needs) is known.
struct FreePlayRecording {
    Harness::PointerRecorder recorder;
    Harness::RecordingHeader header;
    std::filesystem::path file;
    bool failed = false;
    bool resized = false;

    void Observe(const Platform::PointerSample& sample) {
        if (failed) return;
        const Platform::Input& input = Platform::Runtime::Current().input();
        if (!recorder.IsOpen()) {
            header.width = input.ScreenWidth();
            header.height = input.ScreenHeight();
            std::string error;
            if (!recorder.Open(file, header, input.NextSample(), error)) {
                Platform::Log::Error(error);
                failed = true;
                return;
            }
        }
        if (!resized && (input.ScreenWidth() != header.width || input.ScreenHeight() != header.height)) {
            // The replay lays the HUD out at the recorded size only: say so where it starts to differ.
            resized = true;
            Platform::Log::Warning("the window was resized while recording: the replay may differ from here on");
            recorder.Note("the window was resized here to " + std::to_string(input.ScreenWidth()) + "x" +
                          std::to_string(input.ScreenHeight()) + "; the replay may differ from here on");
        }
        recorder.Observe(sample);
    }
};

std::uint64_t FreshSeed() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

}  // namespace

int RunWindowedGame(const AppOptions& options) {
    // Before any thread starts: it sets the environment the GL driver reads.
    Platform::ChooseSoftwareRasteriserThreads();
    std::string error;
    // Refuse before opening sound or the store: nothing to clean up then.
    if (!Platform::Window::DisplayAvailable("zombie-clinic", error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return ExitBadUsage;
    }
    // The HUD's font atlas is made on a thread of its own while the game loads.
    Platform::HudFonts::MakeAhead();
    if (!options.DataDir.empty()) Platform::SetDataFolderOverride(options.DataDir);
    // A script or the player runs as it does headless, the seed included; a
    // recording of free play needs one it can name.
    const bool harness = !options.Script.empty() || options.AutoplayDays.has_value();
    const bool recordPlay = !harness && !options.Record.empty();
    std::optional<std::uint64_t> seed = options.Seed;
    if (harness && !seed) seed = DefaultSeed;
    if (recordPlay && !seed) seed = FreshSeed();
    if (seed) Platform::Random::Seed(*seed);

    GameStore store;  // money and upgrades, committed on every write
    if (store.InUse()) {
        std::fprintf(stderr, "%s\n", Platform::Printable(store.InUseMessage()).c_str());
        return ExitBadUsage;
    }
    UseBackgroundSynthesis();
    BackgroundSynthesis synthesis;  // ends the background making of sounds and pictures before the store goes

    // Free play opens the window as it was left; scripts and the player get the
    // size they ask for, so that they run as they do headless.
    WindowSettings remembered{WindowedWidth, WindowedHeight, false};
    if (!harness) remembered = LoadWindowSettings(remembered);
    const int width = options.Width.value_or(remembered.Width);
    const int height = options.Height.value_or(remembered.Height);

    Platform::Runtime runtime;
    runtime.input().SetScreenSize(width, height);
    AddEngineModules(runtime, Platform::OpenAlBackend::Open());
    // Declared after the runtime so that it goes first: its templates live there.
    std::unique_ptr<Platform::Content::ContentLibrary> content = LoadGameOrReport(runtime, options);
    if (!content) return ExitContentFailed;
    if (store.HoldsDataFolder()) synthesis.PruneCacheAtEnd();  // every recipe read: what else is cached is stale
    // Scripts and screenshots see every picture drawn, as on every run; the
    // player gets the window at once and the last pictures a moment later.
    if (harness || !options.Screenshot.empty()) Platform::SynthProviders::WaitForBackground();
    runtime.Scenes().LoadSceneNow(0);
    Platform::SynthProviders::ReleaseBackground();  // the load is done: sounds and pictures now

    // Vibration goes to a game controller's rumble where one is attached.
    if (auto rumble = Platform::ControllerRumble::Open()) Platform::Haptics::SetOutput(std::move(rumble));
    struct HapticsRelease {
        ~HapticsRelease() { Platform::Haptics::SetOutput(nullptr); }
    } hapticsRelease;

    Platform::WindowOptions window;
    window.Width = width;
    window.Height = height;
    window.Fullscreen = remembered.Fullscreen;
    window.Title = WindowTitle(options);
    window.Frames = options.Frames;
    window.Screenshot = options.Screenshot;
    window.StepSeconds = options.Dt.value_or(HeadlessDt);
    const Platform::QualityChoice quality = ResolveQualityChoice(options);
    window.Quality = StartLevel(quality);
    window.AutoQuality = quality == Platform::QualityChoice::Auto;
    window.QualitySettled = RememberAutoLevel;
    if (harness) return RunHarnessInWindow(runtime, options, window);

    FreePlayRecording recording;
    if (recordPlay) {
        recording.file = options.Record;
        recording.header.source = "windowed play";
        recording.header.seed = *seed;
        recording.header.dt = window.StepSeconds;
        for (std::string_view key : Harness::GamePrefKeys)
            recording.header.saved.emplace_back(std::string(key), Platform::Prefs::GetInt(key));
        window.StepObserver = [&recording](const Platform::PointerSample& sample) { recording.Observe(sample); };
    }
    // Snapshots of play in the window: the end state, as a headless replay writes it.
    std::unique_ptr<Harness::EndSnapshot> snapshot;
    if (!options.StateOut.empty()) {
        snapshot = std::make_unique<Harness::EndSnapshot>(runtime, options);
        if (!snapshot->Prepare(error)) {
            std::fprintf(stderr, "zombie-clinic: %s\n", error.c_str());
            return ExitBadUsage;
        }
    }
    Platform::WindowedReport report;
    int code = Platform::RunWindowed(runtime, window, &report);
    if (snapshot) snapshot->Write();
    if (report.Frames > 0) Platform::Log::Info(Describe(report));
    if (report.Turns > 0)
        SaveWindowSettings({report.WindowWidth, report.WindowHeight, report.Fullscreen}, !report.Fullscreen);
    if (recordPlay) {
        error.clear();
        if (recording.failed || !recording.recorder.Finish(error)) {
            if (!error.empty()) std::fprintf(stderr, "zombie-clinic: %s\n", error.c_str());
            if (code == ExitDone) code = ExitBadUsage;
        } else if (recording.recorder.Frames() > 0) {
            Platform::Log::Info(
                "recorded " + std::to_string(recording.recorder.Frames()) + " frames to " + options.Record.string() +
                "; replay: " + Harness::PointerRecorder::ReplayCommand(recording.header, options.Record));
        }
    }
    return code;
}

}  // namespace App
