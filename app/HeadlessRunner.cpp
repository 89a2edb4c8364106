#include "app/HeadlessRunner.h"

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/EngineModules.h"
#include "app/ExitCode.h"
#include "app/GameStore.h"
#include "app/RegisterGame.h"
#include "app/harness/HeadlessModes.h"
#include "platform/audio/RecordingBackend.h"
#include "platform/log/Log.h"
#include "platform/log/Printable.h"
#include "platform/random/Random.h"
#include "platform/scene/Runtime.h"
#include "platform/store/DataFolder.h"
#include "platform/store/Prefs.h"
#include "platform/synth/SynthProviders.h"

namespace App {
namespace {

// The content outlives the run: what it holds (parsed scenes, built values) goes
// with the process, since freeing it piece by piece is milliseconds at the end of
// every run and saves nothing. A build that looks for leaks frees it as always.
[[maybe_unused]] Platform::Content::ContentLibrary* g_contentAtExit = nullptr;

void KeepUntilExit(std::unique_ptr<Platform::Content::ContentLibrary> content) {
#if defined(__SANITIZE_ADDRESS__)
    content.reset();
#else
    g_contentAtExit = content.release();
#endif
}

}  // namespace

int RunHeadless(const AppOptions& options) {
    if (!options.DataDir.empty()) Platform::SetDataFolderOverride(options.DataDir);
    Platform::Random::Seed(options.Seed.value_or(DefaultSeed));
    GameStore store;  // money and upgrades, committed on every write
    if (store.InUse()) {
        std::fprintf(stderr, "%s\n", Platform::Printable(store.InUseMessage()).c_str());
        return ExitBadUsage;
    }
    // Sounds and pictures still being made when the run ends are settled here,
    // before the store lets go of the data folder. Nothing a headless run writes
    // depends on samples or pixels (it mixes nothing), and every clip's length
    // and picture's size is known at load, so it need not wait for them, nor
    // read the ones the cache holds: it only fills the cache for the window.
    UseBackgroundSynthesis();
    BackgroundSynthesis synthesis;
    synthesis.FillCacheOnly();

    Platform::Runtime runtime;
    runtime.input().SetScreenSize(options.Width.value_or(HeadlessWidth), options.Height.value_or(HeadlessHeight));
    // Played sounds are logged; keeping the mixed PCM is for tests that listen.
    Platform::RecordingOptions recording;
    recording.KeepSeconds = 0.0;
    AddEngineModules(runtime, std::make_unique<Platform::RecordingBackend>(recording));
    // Declared after the runtime so that it goes first: its templates live there.
    std::unique_ptr<Platform::Content::ContentLibrary> content = LoadGameOrReport(runtime, options);
    if (!content) return ExitContentFailed;
    if (store.HoldsDataFolder()) synthesis.PruneCacheAtEnd();  // every recipe read: what else is cached is stale
    runtime.Scenes().LoadSceneNow(0);
    Platform::SynthProviders::ReleaseBackground();  // the load is done: sounds and pictures now

    const int code = Harness::RunHeadlessMode(runtime, options);
    KeepUntilExit(std::move(content));
    return code;
}

}  // namespace App
