// zombie-clinic: the command line, then the windowed game or the headless runner.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/AppOptions.h"
#include "app/ExitCode.h"
#include "app/HeadlessRunner.h"
#include "app/RegisterGame.h"
#include "app/WindowedRunner.h"

namespace {

// The precision in "%.*s" is needed because a string_view need not end in a null character.
int Refuse(std::string_view message) {
    std::fprintf(stderr, "zombie-clinic: %.*s\n", static_cast<int>(message.size()), message.data());
    return App::ExitBadUsage;
}

// A variable that is set but empty counts as no display.
bool HasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

}  // namespace

int main(int argc, char** argv) {
    const App::ParseResult parsed = App::ParseCommandLine(argc, argv);
    switch (parsed.Action) {
        case App::ParseAction::Help: std::fputs(App::UsageText().c_str(), stdout); return App::ExitDone;
        case App::ParseAction::Version: std::puts(App::VersionText().c_str()); return App::ExitDone;
        // The message already starts with the program's name, so it does not go through Refuse,
        // which would add it again.
        case App::ParseAction::Error: std::fprintf(stderr, "%s\n", parsed.Error.c_str()); return App::ExitBadUsage;
        case App::ParseAction::Run: break;
    }
    const App::AppOptions& options = parsed.Options;
    // Comes before the display test, so content can be checked on a machine without a screen even
    // when --headless is not given.
    if (options.CheckContent) return App::CheckContentCommand(options);
    if (options.Headless && !options.Screenshot.empty())
        return Refuse("--screenshot needs the window: it does not go with --headless");
    // Testing for a display here gives a clear refusal before any of the windowed game starts.
    if (!options.Headless) {
        if (!HasDisplay()) {
            return Refuse(
                "no display found ($DISPLAY and $WAYLAND_DISPLAY are unset); use --headless to run without a window");
        }
        return App::RunWindowedGame(options);
    }
    return App::RunHeadless(options);
}
