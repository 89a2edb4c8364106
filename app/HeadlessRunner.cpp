#include "app/HeadlessRunner.h"

#include <memory>
#include <string>

#include "app/EngineModules.h"
#include "app/ExitCode.h"
#include "app/RegisterGame.h"
#include "platform/audio/RecordingBackend.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/scene/Runtime.h"
#include "platform/store/DataFolder.h"

namespace App {

int RunHeadless(const AppOptions& options) {
    if (!options.DataDir.empty()) Platform::SetDataFolderOverride(options.DataDir);
    Platform::Random::Seed(options.Seed.value_or(DefaultSeed));

    Platform::Runtime runtime;
    runtime.input().SetScreenSize(options.Width.value_or(HeadlessWidth), options.Height.value_or(HeadlessHeight));
    // Played sounds are logged; keeping the mixed PCM is for tests that listen.
    Platform::RecordingOptions recording;
    recording.KeepSeconds = 0.0;
    AddEngineModules(runtime, std::make_unique<Platform::RecordingBackend>(recording));
    RegisterGame(runtime, options);
    runtime.Scenes().LoadSceneNow(0);

    const float dt = options.Dt.value_or(HeadlessDt);
    std::int64_t frames = DefaultHeadlessFrames;
    if (options.Frames) {
        frames = *options.Frames;
    } else {
        Platform::Log::Warning("the built-in player is not built yet: running " +
                               std::to_string(DefaultHeadlessFrames) + " frames without input");
    }
    for (std::int64_t i = 0; i < frames; ++i) runtime.Frame(dt);

    Platform::Log::Info("headless run done: " + std::to_string(frames) + " frames, scene " +
                        std::to_string(runtime.Scenes().ActiveBuildIndex()));
    return ExitDone;
}

}  // namespace App
