#include "platform/window/RunWindowed.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/log/Log.h"
#include "platform/render/QualityGovernor.h"
#include "platform/render/Renderer.h"
#include "platform/window/FixedStep.h"
#include "platform/window/FrameClock.h"
#include "platform/window/Window.h"
#include "platform/window/WindowSession.h"

namespace Platform {
namespace {

constexpr int ExitDone = 0;
constexpr int ExitCannotRun = 2;
constexpr int MinimisedWaitMs = 250;

void Tell(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

}  // namespace

int RunWindowed(Runtime& runtime, const WindowOptions& options, WindowedReport* report) {
    const double start = Window::Seconds();
    WindowedReport local;
    WindowedReport& out = report ? *report : local;
    out = WindowedReport{};

    WindowSession session(runtime);
    std::string error;
    if (!session.Open(options, error)) {
        Tell(error);
        return ExitCannotRun;
    }
    Window& window = session.window();
    Renderer* renderer = &session.renderer();
    out.Device = renderer->DeviceName();

    renderer->SetQuality(options.Quality);
    Log::Info(std::string("quality ") + std::string(QualityName(options.Quality)) +
              (options.AutoQuality ? " to start with; auto steps it to fit the frame budget" : ""));
    QualityGovernor governor(options.Quality, options.QualityTuning);
    FrameClock clock;
    FixedStep fixed(options.StepSeconds);
    double busySince = 0.0;
    double renderMilliseconds = 0.0;
    double busyMilliseconds = 0.0;
    double waitedSeconds = 0.0;
    std::int64_t frames = 0;
    std::int64_t turns = 0;
    const auto limitReached = [&] { return options.Frames && frames >= *options.Frames; };
    // On software GL a turn ends with its picture queued, not shown: the
    // rasteriser threads finish it while the loop waits for the next step, and
    // it is shown the moment they are done (or at the start of the next turn,
    // when there is no time to wait). A GPU queues the picture anyway, and
    // where showing waits for the display the wait belongs right after the
    // picture, or a late wake-up would miss the display's turn.
    const bool showLate = !options.Vsync || renderer->IsSoftware();
    bool pictureWaiting = false;
    double shownWhileWaiting = 0.0;  // ms: showing a picture between turns, counted with the next turn
    const auto showWaiting = [&] {
        if (!pictureWaiting) return;
        window.SwapBuffers();
        ++out.Shown;
        pictureWaiting = false;
    };
    while (!limitReached()) {
        const double turnStart = Window::Seconds();
        window.PollEvents();
        if (window.CloseRequested()) break;
        if (window.IsMinimised()) {
            // Nothing is shown, so nothing runs; the game picks up where it was.
            window.WaitEvents(MinimisedWaitMs);
            clock.Restart();
            continue;
        }
        const glm::ivec2 drawable = window.DrawableSize();
        runtime.input().SetScreenSize(drawable.x, drawable.y);
        // The game moves in whole fixed steps; the display shows every turn.
        const float frameTime = clock.Tick(Window::Seconds());
        const int steps = fixed.Advance(frameTime);
        if (steps == 0) {
            // Nothing new to show before the next step is due: sleep until then
            // (an event wakes it sooner) rather than draw the same picture again.
            const double due = static_cast<double>(fixed.Step()) - fixed.Carried();
            const double waitStart = Window::Seconds();
            double shown = 0.0;
            if (pictureWaiting && renderer->WaitForPicture(due)) {
                const double showStart = Window::Seconds();
                showWaiting();
                ++out.ShownWhileWaiting;
                shown = Window::Seconds() - showStart;
                shownWhileWaiting += shown * 1000.0;
            }
            const double left = due - (Window::Seconds() - waitStart);
            if (left > 0.0) window.WaitEvents(std::max(1, static_cast<int>(std::ceil(left * 1000.0))));
            if (turns > 0) waitedSeconds += Window::Seconds() - waitStart - shown;
            continue;
        }
        showWaiting();
        for (int i = 0; i < steps && !limitReached(); ++i) {
            const PointerSample sample = window.Pointer().Next();
            if (options.StepObserver) options.StepObserver(sample);
            runtime.input().SetSample(sample);
            // One picture a turn: a slow renderer must not cost once per step.
            const bool last = i == steps - 1 || (options.Frames && frames + 1 >= *options.Frames);
            runtime.Frame(fixed.Step(), last);
            ++frames;
        }
        // Queued, not waited for (where it is shown later).
        if (showLate) renderer->MarkPicture();
        pictureWaiting = true;
        if (options.AutoQuality) {
            // The turn's work up to the drawn picture, without the wait for the
            // display that showing it may add (a picture shown between turns
            // counts with the next one).
            if (!showLate) renderer->Finish();
            const float busy = static_cast<float>((Window::Seconds() - turnStart) * 1000.0 + shownWhileWaiting);
            const RenderQuality before = governor.Level();
            if (governor.Observe(busy, frameTime) != before) {
                renderer->SetQuality(governor.Level());
                ++out.QualityChanges;
                char line[160];
                std::snprintf(
                    line, sizeof line, "quality: auto goes from %s to %s (frames took %.1f ms, the target is %.1f ms)",
                    std::string(QualityName(before)).c_str(), std::string(QualityName(governor.Level())).c_str(),
                    static_cast<double>(governor.LastMedian().value_or(busy)),
                    static_cast<double>(governor.tuning().TargetMilliseconds));
                Log::Info(line);
                if (options.QualitySettled) options.QualitySettled(governor.Level());
            }
        }
        // The first picture replaces an empty window at once.
        if (turns == 0 || !showLate) showWaiting();
        ++turns;
        renderMilliseconds += renderer->Stats().CpuMilliseconds;
        busyMilliseconds += (Window::Seconds() - turnStart) * 1000.0 + shownWhileWaiting;
        shownWhileWaiting = 0.0;
        if (turns == 1) {
            out.SecondsToFirstFrame = Window::Seconds() - start;
            busySince = Window::Seconds();
            renderMilliseconds = 0.0;
            busyMilliseconds = 0.0;
        }
    }
    showWaiting();
    out.Frames = frames;
    out.Turns = turns;
    if (turns > 1) {
        out.AverageFrameMilliseconds = (Window::Seconds() - busySince) * 1000.0 / static_cast<double>(turns - 1);
        out.AverageRenderMilliseconds = renderMilliseconds / static_cast<double>(turns - 1);
        out.AverageBusyMilliseconds = busyMilliseconds / static_cast<double>(turns - 1);
    }
    out.WaitedSeconds = waitedSeconds;
    const glm::ivec2 units = window.WindowSize();
    out.WindowWidth = units.x;
    out.WindowHeight = units.y;
    out.Fullscreen = window.IsFullscreen();
    const glm::ivec2 drawable = window.DrawableSize();
    out.DrawableWidth = drawable.x;
    out.DrawableHeight = drawable.y;
    out.MsaaSamples = renderer->MsaaSamples();
    out.Quality = renderer->Quality();

    int result = ExitDone;
    if (!options.Screenshot.empty()) {
        if (session.WriteScreenshot(options.Screenshot, error)) {
            Log::Info("screenshot written to " + options.Screenshot.string());
        } else {
            Tell(options.ProgramName + ": screenshot: " + error);
            result = ExitCannotRun;
        }
    }
    session.Close();
    return result;
}

}  // namespace Platform
