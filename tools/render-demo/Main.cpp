// render-demo: the renderer and the window without the game. Builds a small
// clinic scene with a HUD and runs it in a window.
//
//   render-demo [--frames N] [--screenshot FILE] [--width W] [--height H]
//               [--hidden] [--no-vsync] [--fullscreen] [--quiet]
//
// At the end it prints what the run measured: frames, time to the first frame
// and the average frame time against the 60 Hz budget.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/log/Log.h"
#include "platform/scene/Runtime.h"
#include "platform/ui/UiModule.h"
#include "platform/window/RunWindowed.h"
#include "tools/render-demo/DemoScene.h"

namespace {

// Returns the exit code 2, so that main can report the problem and leave in one statement.
int Usage(const char* problem) {
    std::fprintf(stderr,
                 "render-demo: %s\nusage: render-demo [--frames N] [--screenshot FILE] [--width W] [--height H] "
                 "[--hidden] [--no-vsync] [--fullscreen] [--quiet]\n",
                 problem);
    return 2;
}

// Accepts text only if the number runs to its end and lies within low..high: "12x" stops at the x
// and fails. Overflow is caught by the range, since strtoll then returns the limit of long long.
// Empty text yields 0, which the callers' lower bound of 1 rejects. The output is written even on
// failure.
bool ParseInt(const char* text, long long low, long long high, long long& out) {
    char* end = nullptr;
    out = std::strtoll(text, &end, 10);
    return end && *end == '\0' && out >= low && out <= high;
}

}  // namespace

int main(int argc, char** argv) {
    // Taken before anything else, so that the reported start-up time includes parsing and building
    // the scene.
    const auto processStart = std::chrono::steady_clock::now();
    Platform::WindowOptions options;
    options.ProgramName = "render-demo";
    options.Title = "Zombie Clinic - render demo";
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // A value option that comes last has no value to read, matches no branch and is reported
        // as an unknown argument.
        const bool hasValue = i + 1 < argc;
        long long value = 0;
        if (arg == "--frames" && hasValue) {
            // The increment consumes the value, so the loop doesn't read it as an option.
            if (!ParseInt(argv[++i], 1, 1LL << 40, value)) return Usage("--frames needs a whole number >= 1");
            options.Frames = value;
        } else if (arg == "--screenshot" && hasValue) {
            options.Screenshot = argv[++i];
        } else if (arg == "--width" && hasValue) {
            if (!ParseInt(argv[++i], 1, 16384, value)) return Usage("--width needs 1..16384");
            options.Width = static_cast<int>(value);
        } else if (arg == "--height" && hasValue) {
            if (!ParseInt(argv[++i], 1, 16384, value)) return Usage("--height needs 1..16384");
            options.Height = static_cast<int>(value);
        } else if (arg == "--hidden") {
            options.Hidden = true;
        } else if (arg == "--no-vsync") {
            options.Vsync = false;
        } else if (arg == "--fullscreen") {
            options.Fullscreen = true;
        } else if (arg == "--quiet") {
            quiet = true;
        } else {
            // The temporary string lives until the call has returned, so its pointer is valid
            // throughout Usage.
            return Usage(("unknown argument " + std::string(arg)).c_str());
        }
    }
    if (quiet) Platform::Log::SetConsoleLevel(Platform::LogLevel::Warning);

    Platform::Runtime runtime;
    // Must come before the scene is built, as the HUD canvas joins this module.
    runtime.AddModule<Platform::UiModule>();
    RenderDemo::BuildDemoScene(runtime);

    // Measured up to the window's start; the report counts from there, and the sum of both is the
    // time printed.
    const double sceneSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - processStart).count();
    Platform::WindowedReport report;
    const int result = Platform::RunWindowed(runtime, options, &report);
    // Without a frame there are no averages to print, so the result is passed on as it is.
    if (result != 0 || report.Frames == 0) return result;
    std::printf("render-demo: %lld frames at %dx%d, %dx MSAA on %s\n", static_cast<long long>(report.Frames),
                report.DrawableWidth, report.DrawableHeight, report.MsaaSamples, report.Device.c_str());
    // An average of 8.33 ms, for example, prints as 120 fps and 50% of the budget. A zero average
    // prints 0 fps instead of dividing by it.
    std::printf("render-demo: first frame %.0f ms after start (window, renderer and first frame %.0f ms); "
                "frame %.2f ms (%.0f fps, %.0f%% of 16.67 ms), renderer CPU %.2f ms\n",
                (sceneSeconds + report.SecondsToFirstFrame) * 1000.0, report.SecondsToFirstFrame * 1000.0,
                report.AverageFrameMilliseconds,
                report.AverageFrameMilliseconds > 0 ? 1000.0 / report.AverageFrameMilliseconds : 0.0,
                report.AverageFrameMilliseconds / (1000.0 / 60.0) * 100.0, report.AverageRenderMilliseconds);
    return 0;
}
