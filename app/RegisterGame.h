#pragma once
// The seam between the front ends and the game: registers the game's types with
// the content loader, loads the content folder, and fills the runtime's scene
// build list (0 the boot scene, 1 to 3 the operations, 4 the office). The front
// end then loads build index 0.

#include <memory>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "platform/content/ContentLibrary.h"
#include "platform/scene/Runtime.h"

namespace App {

// The content folder the options name, or the installed one beside the executable.
std::string ContentRoot(const AppOptions& options);

// Registers the game's behaviours, assets and resource makers (once per process).
// Every sound and picture is made (or read from the cache) during each load.
void RegisterGameTypes();

// The front ends' way, after RegisterGameTypes: a load hands out every sound and
// picture at once, of its final length and size, and makes their samples and
// pixels in the background (late clips and pictures, see
// platform/synth/SynthProviders.h). The work is held back while the content
// loads: call Platform::SynthProviders::ReleaseBackground() once the first
// scene is built (or WaitForBackground() where everything must be there), and
// keep a BackgroundSynthesis for the length of the run.
void UseBackgroundSynthesis();

// Ends the background work when a run ends: what has not started is dropped,
// what has is finished (a cache entry is never left half-written). Declare it
// after the GameStore, so that it ends before the store lets go of the data
// folder.
class BackgroundSynthesis {
public:
    BackgroundSynthesis() = default;
    BackgroundSynthesis(const BackgroundSynthesis&) = delete;
    BackgroundSynthesis& operator=(const BackgroundSynthesis&) = delete;
    ~BackgroundSynthesis();

    // Once the content has loaded without a fault and while the GameStore holds
    // the data folder: when the run ends (the background work stopped, so no
    // entry is being written), the cache entries that this content does not use
    // are removed (Platform::SynthProviders::PruneCache). At the end, so that the
    // start pays nothing for it.
    void PruneCacheAtEnd() { _prune = true; }
    // For the length of this run, background work only makes what the cache
    // lacks and reads nothing it holds (Platform::SynthProviders::SetFillCacheOnly):
    // for the headless runner, which mixes no sound and draws no picture, so a
    // later start reads none of the cache's megabytes.
    void FillCacheOnly();

private:
    bool _prune = false;
    bool _fillOnly = false;
};
// The engine's and the game's types into `registry`, without the synthesiser:
// sounds and pictures get the engine's stand-in providers (the fuzz target).
void RegisterGameTypes(Platform::Content::TypeRegistry& registry);

// Loads the content and registers its scenes. Null, with the faults filled in,
// when the content does not load. Keep the library alive while the runtime
// plays, and let it go before the runtime.
std::unique_ptr<Platform::Content::ContentLibrary> RegisterGame(Platform::Runtime& runtime, const AppOptions& options,
                                                                std::vector<std::string>& faults);

// RegisterGame that prints the faults itself (the caller then exits 3).
std::unique_ptr<Platform::Content::ContentLibrary> LoadGameOrReport(Platform::Runtime& runtime,
                                                                    const AppOptions& options);

// `--check-content`: prints every fault; 0 when clean, 3 otherwise.
int CheckContentCommand(const AppOptions& options);

}  // namespace App
