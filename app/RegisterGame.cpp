#include "app/RegisterGame.h"

#include <malloc.h>

#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>

#include "app/BuildListRules.h"
#include "app/ContentLocation.h"
#include "app/ExitCode.h"
#include "limb/RegisterContentTypes.h"
#include "office/RegisterContentTypes.h"
#include "operation/RegisterContentTypes.h"
#include "platform/content/CheckContent.h"
#include "platform/content/EngineTypes.h"
#include "platform/content/TypeRegistry.h"
#include "platform/log/Log.h"
#include "platform/log/Printable.h"
#include "platform/store/DataFolder.h"
#include "platform/synth/SynthBackground.h"
#include "platform/synth/SynthProviders.h"
#include "shell/RegisterContentTypes.h"
#include "teeth/RegisterContentTypes.h"
#include "trepanation/RegisterContentTypes.h"

namespace App {

std::string ContentRoot(const AppOptions& options) {
    if (!options.ContentDir.empty()) return options.ContentDir.string();
    return InstalledContentDir().string();
}

namespace {

// A missing content folder is said as such, not as a list of unreadable files.
bool ContentFolderMissing(const AppOptions& options) {
    const std::string root = ContentRoot(options);
    std::error_code error;
    if (std::filesystem::is_directory(root, error)) return false;
    std::fprintf(stderr,
                 "zombie-clinic: no content folder at %s (the game looks in ../share/zombie-clinic beside its "
                 "executable); give one with --content DIR\n",
                 Platform::Printable(root).c_str());
    return true;
}

std::filesystem::path SynthCacheFolder() {
    const std::filesystem::path data = Platform::DataFolder();
    return data.empty() ? data : data / "synth-cache";
}

}  // namespace

void RegisterGameTypes() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    auto& registry = Platform::Content::TypeRegistry::Global();
    RegisterGameTypes(registry);
    // Made sounds and pictures are kept in the data folder between runs.
    Platform::SynthProviders::Install(registry, SynthCacheFolder);
}

void UseBackgroundSynthesis() {
    RegisterGameTypes();
    Platform::SynthProviders::Install(Platform::Content::TypeRegistry::Global(), SynthCacheFolder,
                                      Platform::SynthTiming::Background);
    Platform::SynthProviders::HoldBackground();  // until the first scene is built
    // Making sounds and pictures frees large buffers that malloc keeps for later;
    // once the last is made (the highest rank runs last) they go back to the
    // system: about 3 MB of a first start's windowed peak.
    Platform::SynthBackground::Process().Add(std::numeric_limits<int>::max(), 0.0, [] {
        malloc_trim(0);
        return std::string();
    });
}

void BackgroundSynthesis::FillCacheOnly() {
    _fillOnly = true;
    Platform::SynthProviders::SetFillCacheOnly(true);
}

BackgroundSynthesis::~BackgroundSynthesis() {
    Platform::SynthProviders::StopBackground();
    if (_fillOnly) Platform::SynthProviders::SetFillCacheOnly(false);
    if (!_prune) return;
    const Platform::SynthCache::PruneResult removed = Platform::SynthProviders::PruneCache();
    if (removed.files > 0)
        Platform::Log::Info("synth cache: removed entries the content no longer uses: " +
                            std::to_string(removed.files) + " (" + std::to_string(removed.bytes / 1024) + " KiB)");
}

void RegisterGameTypes(Platform::Content::TypeRegistry& registry) {
    Platform::Content::RegisterEngineTypes(registry);
    Shell::RegisterContentTypes(registry);
    Operation::RegisterContentTypes(registry);
    Teeth::RegisterContentTypes(registry);
    Limb::RegisterContentTypes(registry);
    Trepanation::RegisterContentTypes(registry);
    Office::RegisterContentTypes(registry);
    registry.SetBuildListRule(GameBuildListRule());
}

std::unique_ptr<Platform::Content::ContentLibrary> RegisterGame(Platform::Runtime& runtime, const AppOptions& options,
                                                                std::vector<std::string>& faults) {
    RegisterGameTypes();
    auto library = std::make_unique<Platform::Content::ContentLibrary>(Platform::Content::TypeRegistry::Global());
    if (!library->Load(ContentRoot(options))) {
        faults = library->Faults();
        return nullptr;
    }
    library->RegisterScenes(runtime.Scenes());
    return library;
}

std::unique_ptr<Platform::Content::ContentLibrary> LoadGameOrReport(Platform::Runtime& runtime,
                                                                    const AppOptions& options) {
    if (ContentFolderMissing(options)) return nullptr;
    std::vector<std::string> faults;
    std::unique_ptr<Platform::Content::ContentLibrary> content = RegisterGame(runtime, options, faults);
    if (!content) {
        // Faults quote the content's own text (keys, names): the terminal gets it escaped.
        for (const std::string& fault : faults) std::fprintf(stderr, "%s\n", Platform::Printable(fault).c_str());
        std::fprintf(stderr, "zombie-clinic: the content in %s did not load\n",
                     Platform::Printable(ContentRoot(options)).c_str());
    }
    return content;
}

int CheckContentCommand(const AppOptions& options) {
    if (ContentFolderMissing(options)) return ExitContentFailed;
    RegisterGameTypes();
    // The check makes every sound and picture from its recipe, cache or not, so
    // that a broken recipe is found even when an older result is kept.
    Platform::SynthProviders::Install(Platform::Content::TypeRegistry::Global());
    const std::string root = ContentRoot(options);
    const std::vector<std::string> faults = Platform::Content::CheckContent(root);
    for (const std::string& fault : faults) std::fprintf(stderr, "%s\n", Platform::Printable(fault).c_str());
    if (!faults.empty()) {
        std::fprintf(stderr, "zombie-clinic: %zu content fault%s in %s\n", faults.size(), faults.size() == 1 ? "" : "s",
                     Platform::Printable(root).c_str());
        return ExitContentFailed;
    }
    std::printf("zombie-clinic: content in %s is clean\n", Platform::Printable(root).c_str());
    return ExitDone;
}

}  // namespace App
