#include "app/WindowedRunner.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/EngineModules.h"
#include "app/ExitCode.h"
#include "app/HeadlessRunner.h"
#include "app/RegisterGame.h"
#include "platform/audio/OpenAlBackend.h"
#include "platform/haptics/Haptics.h"
#include "platform/random/Random.h"
#include "platform/scene/Runtime.h"
#include "platform/store/DataFolder.h"
#include "platform/store/Prefs.h"
#include "platform/window/ControllerRumble.h"
#include "platform/window/RunWindowed.h"
#include "platform/window/Window.h"

namespace App {

int RunWindowedGame(const AppOptions& options) {
    std::string error;
    // Refuse before opening sound or the store: nothing to clean up then.
    if (!Platform::Window::DisplayAvailable("zombie-clinic", error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return ExitBadUsage;
    }
    if (!options.DataDir.empty()) Platform::SetDataFolderOverride(options.DataDir);
    if (options.Seed) Platform::Random::Seed(*options.Seed);

    // Money and upgrades: every write is committed before the game goes on, so
    // closing the window (or a crash) loses nothing.
    Platform::PersistentStore store(Platform::DataFolder());
    Platform::Prefs::Use(&store);
    struct StoreRelease {
        ~StoreRelease() { Platform::Prefs::Use(nullptr); }
    } release;

    Platform::Runtime runtime;
    runtime.input().SetScreenSize(options.Width.value_or(WindowedWidth), options.Height.value_or(WindowedHeight));
    AddEngineModules(runtime, Platform::OpenAlBackend::Open());
    std::vector<std::string> faults;
    // Declared after the runtime so that it goes first: its templates live there.
    std::unique_ptr<Platform::Content::ContentLibrary> content = RegisterGame(runtime, options, faults);
    if (!content) {
        for (const std::string& fault : faults) std::fprintf(stderr, "%s\n", fault.c_str());
        std::fprintf(stderr, "zombie-clinic: the content in %s did not load\n", ContentRoot(options).c_str());
        return ExitContentFailed;
    }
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
    return Platform::RunWindowed(runtime, window);
}

}  // namespace App
