// The synthesiser as the content loader's maker of sounds and pictures.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/audio/AudioClip.h"
#include "platform/content/ContentFiles.h"
#include "platform/content/ContentLibrary.h"
#include "platform/content/EngineTypes.h"
#include "platform/content/TypeRegistry.h"
#include "platform/scene/Runtime.h"
#include "platform/synth/Synth.h"
#include "platform/synth/SynthCache.h"
#include "platform/synth/SynthProviders.h"
#include "platform/ui/Sprite.h"

namespace {

// The smallest content the tests load: a build with one empty scene, one sound and one picture,
// all held in memory. Tests that need another recipe call Set on the same path, which replaces the
// text.
Platform::Content::ContentFiles Folder() {
    Platform::Content::ContentFiles files;
    files.Set("build.json", R"({"scenes": [{"index": 0, "scene": "empty"}]})");
    files.Set("scenes/empty.json", R"({"objects": []})");
    files.Set("sounds/teeth/knock.json", R"({"length": 0.25, "layers": [{"source": "sine", "pitch": 200}]})");
    files.Set("pictures/dot.json",
              R"({"size": [12, 10], "shapes": [{"type": "circle", "center": [6, 5], "radius": 4, "fill": "#fff"}]})");
    return files;
}

TEST(SynthProviders, MakeTheLoadersSoundsAndPictures) {
    Platform::Runtime runtime;
    Platform::Content::TypeRegistry registry;
    Platform::Content::RegisterEngineTypes(registry);
    // The providers go into the registry after the engine's types and before the load, which uses
    // them to make the assets. The other tests keep the same order.
    Platform::SynthProviders::Install(registry);
    Platform::Content::ContentLibrary content(registry);
    // The first fault is read only when there is one, because front on an empty list is undefined.
    ASSERT_TRUE(content.Load(Folder())) << (content.Faults().empty() ? "" : content.Faults().front());

    const auto knock = content.FindShared<Platform::AudioClip>("teeth/knock");
    ASSERT_NE(knock, nullptr);
    // 0.25 seconds at 44100 frames per second gives 11025 frames.
    EXPECT_EQ(knock->frames(), 11025);
    EXPECT_EQ(knock->name(), "teeth/knock");
    EXPECT_GT(*std::max_element(knock->samples().begin(), knock->samples().end()), 0.5f);  // not the silent placeholder

    const auto dot = content.FindShared<Platform::Sprite>("dot");
    ASSERT_NE(dot, nullptr);
    ASSERT_TRUE(dot->HasPixels());  // not the grey placeholder
    EXPECT_EQ(dot->width, 12);
    EXPECT_EQ(dot->height, 10);
}

TEST(SynthProviders, ReportBrokenRecipesAsFaultsAtTheirPlace) {
    Platform::Runtime runtime;
    Platform::Content::TypeRegistry registry;
    Platform::Content::RegisterEngineTypes(registry);
    Platform::SynthProviders::Install(registry);
    Platform::Content::ContentLibrary content(registry);
    auto files = Folder();
    files.Set("sounds/teeth/knock.json", R"({"length": 0.25, "layers": [{"source": "sine", "pitch": "loud"}]})");
    files.Set("pictures/dot.json",
              R"({"size": [12, 10], "shapes": [{"type": "circle", "center": [6, 5], "fill": "#fff"}]})");
    // Both recipes are broken, and the checks below expect a fault for each: the first does not
    // hide the second.
    EXPECT_FALSE(content.Load(files));
    const auto& faults = content.Faults();
    // Looks for the text anywhere in any fault, so the checks depend neither on the order of the
    // faults nor on what follows the quoted part.
    auto has = [&](const std::string& text) {
        return std::any_of(faults.begin(), faults.end(),
                           [&](const std::string& f) { return f.find(text) != std::string::npos; });
    };
    // A fault gives the file, then the place inside it as a JSON path, then the rule. Here
    // /layers/0/pitch is the pitch of the first layer.
    EXPECT_TRUE(has("sounds/teeth/knock.json:/layers/0/pitch: expected a note name"))
        << ::testing::PrintToString(faults);
    EXPECT_TRUE(has("pictures/dot.json:/shapes/0: missing field \"radius\"")) << ::testing::PrintToString(faults);
}

// Loads the folder's knock with the providers installed over `cacheFolder`.
std::shared_ptr<const Platform::AudioClip> LoadKnock(const Platform::Content::ContentFiles& files,
                                                     const std::filesystem::path& cacheFolder) {
    // Runtime, registry and library live only for this call, so a clip cannot reach the next load
    // through them. What carries over is the cache folder. The returned pointer shares ownership
    // and keeps the clip alive after the library is gone.
    Platform::Runtime runtime;
    Platform::Content::TypeRegistry registry;
    Platform::Content::RegisterEngineTypes(registry);
    // The folder is handed over as a function that holds its own copy of the path, so it does not
    // depend on the caller's reference.
    Platform::SynthProviders::Install(registry, [cacheFolder] { return cacheFolder; });
    Platform::Content::ContentLibrary content(registry);
    // Null stands for a load that failed as a whole, whichever recipe was at fault.
    if (!content.Load(files)) return nullptr;
    return content.FindShared<Platform::AudioClip>("teeth/knock");
}

// Compares length and samples only. Name, channels and sample rate are left to the caller.
bool SameSamples(const Platform::AudioClip& a, const Platform::AudioClip& b) {
    return std::equal(a.samples().begin(), a.samples().end(), b.samples().begin(), b.samples().end());
}

TEST(SynthProviders, KeepWhatTheyMakeAndReadItBackOnTheNextLoad) {
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "synth-providers-cache";
    std::filesystem::remove_all(folder);
    auto files = Folder();
    // More recipes than cores, so the parallel making has work to share.
    for (int i = 0; i < 24; ++i)
        files.Set("sounds/tone-" + std::to_string(i) + ".json",
                  R"({"length": 0.05, "layers": [{"source": "saw", "pitch": )" + std::to_string(100 + 10 * i) + "}]}");
    // The key must be built from exactly the text the loader sees, so the recipe is taken from the
    // files and not written out again.
    const std::string recipe = *files.Find("sounds/teeth/knock.json");
    // Made directly, without loader or cache, as the measure for the loads below.
    const auto expected = Platform::SynthesizeSound(nlohmann::json::parse(recipe), "teeth/knock");

    // First load: made (in parallel, the same samples as one by one) and kept.
    const auto made = LoadKnock(files, folder);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(SameSamples(*made, *expected));
    const Platform::SynthCache cache(folder);
    const auto key = Platform::SynthCache::Key(Platform::SynthCache::Kind::Sound, "teeth/knock", recipe);
    // Also settles that the key built here is the one the providers use, which the planting below
    // depends on.
    ASSERT_TRUE(std::filesystem::exists(cache.EntryPath(Platform::SynthCache::Kind::Sound, key)));
    EXPECT_TRUE(std::filesystem::exists(cache.EntryPath(
        Platform::SynthCache::Kind::Picture,
        Platform::SynthCache::Key(Platform::SynthCache::Kind::Picture, "dot", *files.Find("pictures/dot.json")))));

    // Second load: the entry is what is used (a planted one shows it).
    const auto planted = Platform::SynthesizeSound(
        nlohmann::json::parse(R"({"length": 0.25, "layers": [{"source": "square", "pitch": 90}]})"), "other");
    // Puts a square wave under the key of the sine recipe. Getting it back from the next load
    // proves that the entry was read and the recipe was not made again.
    ASSERT_TRUE(cache.Store(key, *planted));
    const auto cached = LoadKnock(files, folder);
    ASSERT_NE(cached, nullptr);
    EXPECT_TRUE(SameSamples(*cached, *planted));
    // The planted clip was made as "other", yet the result bears the name that was asked for.
    EXPECT_EQ(cached->name(), "teeth/knock");

    // Without a cache (as --check-content loads) the recipe is made again.
    const auto checked = LoadKnock(files, {});
    ASSERT_NE(checked, nullptr);
    EXPECT_TRUE(SameSamples(*checked, *expected));

    // A damaged entry is made again and replaced.
    std::ofstream(cache.EntryPath(Platform::SynthCache::Kind::Sound, key), std::ios::binary | std::ios::trunc)
        << "garbage";
    const auto rebuilt = LoadKnock(files, folder);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_TRUE(SameSamples(*rebuilt, *expected));
    // Reads the entry directly, since the load above would give the right samples even if the
    // damaged file had stayed in place.
    const auto again = cache.LoadSound(key, "teeth/knock");
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(SameSamples(*again, *expected));
    std::filesystem::remove_all(folder);
}

TEST(SynthProviders, ReportBrokenRecipesWithACacheToo) {
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "synth-providers-broken";
    std::filesystem::remove_all(folder);
    auto files = Folder();
    files.Set("sounds/teeth/knock.json", R"({"length": 0.25, "layers": [{"source": "sine", "pitch": "loud"}]})");
    Platform::Runtime runtime;
    Platform::Content::TypeRegistry registry;
    Platform::Content::RegisterEngineTypes(registry);
    Platform::SynthProviders::Install(registry, [folder] { return folder; });
    Platform::Content::ContentLibrary content(registry);
    EXPECT_FALSE(content.Load(files));
    // Exactly one fault: making recipes with a cache must not report the same error twice, and the
    // good picture adds none.
    ASSERT_EQ(content.Faults().size(), 1u) << ::testing::PrintToString(content.Faults());
    EXPECT_NE(content.Faults().front().find("sounds/teeth/knock.json:/layers/0/pitch"), std::string::npos);
    std::filesystem::remove_all(folder);
}

TEST(SynthProviders, PruneTheCacheToWhatTheLastLoadUsed) {
    using Platform::SynthCache;
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "synth-providers-prune";
    std::filesystem::remove_all(folder);
    const SynthCache cache(folder);
    // Builds the key from the text held in the given files, so the same name asked with "before"
    // and with "after" means two different entries.
    auto entry = [&](SynthCache::Kind kind, const char* name, const Platform::Content::ContentFiles& files,
                     const std::string& file) {
        return std::filesystem::exists(cache.EntryPath(kind, SynthCache::Key(kind, name, *files.Find(file))));
    };
    const auto before = Folder();
    ASSERT_NE(LoadKnock(before, folder), nullptr);
    ASSERT_TRUE(entry(SynthCache::Kind::Sound, "teeth/knock", before, "sounds/teeth/knock.json"));

    // The knock's recipe changed: its old entry goes, the new one and the picture stay.
    auto after = Folder();
    after.Set("sounds/teeth/knock.json", R"({"length": 0.25, "layers": [{"source": "sine", "pitch": 300}]})");
    ASSERT_NE(LoadKnock(after, folder), nullptr);
    // Three entries exist by now: the knock at 200, the knock at 300 and the dot. The last load
    // used the latter two, so one file goes.
    EXPECT_EQ(Platform::SynthProviders::PruneCache().files, 1u);
    EXPECT_FALSE(entry(SynthCache::Kind::Sound, "teeth/knock", before, "sounds/teeth/knock.json"));
    EXPECT_TRUE(entry(SynthCache::Kind::Sound, "teeth/knock", after, "sounds/teeth/knock.json"));
    EXPECT_TRUE(entry(SynthCache::Kind::Picture, "dot", after, "pictures/dot.json"));

    // A load in which a sound failed keeps every sound entry (a picture's old ones still go).
    auto broken = after;
    broken.Set("sounds/teeth/knock.json", R"({"length": 0.25, "layers": [{"source": "sine", "pitch": "loud"}]})");
    // The radius changes from 4 to 3, so this load uses a new picture key and the entry under the
    // old one is no longer needed.
    broken.Set("pictures/dot.json",
               R"({"size": [12, 10], "shapes": [{"type": "circle", "center": [6, 5], "radius": 3, "fill": "#fff"}]})");
    EXPECT_EQ(LoadKnock(broken, folder), nullptr);
    // The one file removed is the picture with radius 4. The failed knock leaves the set of sounds
    // in use incomplete, so pruning by it could drop entries that are still wanted.
    EXPECT_EQ(Platform::SynthProviders::PruneCache().files, 1u);
    EXPECT_TRUE(entry(SynthCache::Kind::Sound, "teeth/knock", after, "sounds/teeth/knock.json"));
    EXPECT_FALSE(entry(SynthCache::Kind::Picture, "dot", after, "pictures/dot.json"));

    // Providers installed without a cache folder prune nothing.
    ASSERT_NE(LoadKnock(before, {}), nullptr);
    // Pruning goes by the latest install, which had no folder. Had it still used the earlier one,
    // the knock at 300 could have gone, as this load used the recipe at 200.
    EXPECT_EQ(Platform::SynthProviders::PruneCache().files, 0u);
    EXPECT_TRUE(entry(SynthCache::Kind::Sound, "teeth/knock", after, "sounds/teeth/knock.json"));
    std::filesystem::remove_all(folder);
}

}  // namespace
