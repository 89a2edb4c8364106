#pragma once
// Plugs the synthesiser into the content loader: every sounds/**/<name>.json
// becomes an AudioClip and every pictures/**/<name>.json a Sprite, made when
// the content loads. A broken recipe is one fault at its place in the file.
//
//   Platform::SynthProviders::Install(Platform::Content::TypeRegistry::Global(),
//                                     [] { return dataFolder / "synth-cache"; });
//
// With a cache folder, what was made is kept there (see SynthCache) and later
// loads read it back; without one every load synthesises everything, as
// --check-content must so that a broken recipe is always found. Either way the
// recipes of a load are made in parallel before the loader asks for them.
//
// In the background (SynthTiming::Background, the game's way) a load only reads
// each recipe, checks it and hands out a late clip or picture of its final
// length or size at once (AudioClip::CreateLate, Sprite::arrived); the samples
// and pixels are then read from the cache or made by SynthBackground, pictures
// first (the first frame shows them), and arrive while the game runs. A recipe
// that does not read is still a load fault with its usual message; one that
// reads but fails to render is logged and stays silent or undrawn.

#include <filesystem>
#include <functional>
#include <memory>

#include "platform/content/ResourceProvider.h"
#include "platform/synth/SynthCache.h"

namespace Platform {

class AudioClip;
struct Sprite;

namespace Content {
class TypeRegistry;
}

enum class SynthTiming { AtLoad, Background };

class SynthProviders {
public:
    // Asked at each load, so the data folder may be chosen after Install; an
    // empty path (or no function) keeps no cache.
    using CacheFolder = std::function<std::filesystem::path()>;

    // Replaces the registry's AudioClip and Sprite providers with the synthesiser's.
    static void Install(Content::TypeRegistry& registry, CacheFolder cacheFolder = {},
                        SynthTiming timing = SynthTiming::AtLoad);

    static std::shared_ptr<Content::ResourceProvider<AudioClip>> Sounds(CacheFolder cacheFolder = {},
                                                                        SynthTiming timing = SynthTiming::AtLoad);
    static std::shared_ptr<Content::ResourceProvider<Sprite>> Pictures(CacheFolder cacheFolder = {},
                                                                       SynthTiming timing = SynthTiming::AtLoad);

    // Background work: until every late clip and picture has arrived, or (at
    // the end of a run) drop what has not started and finish what has. Both
    // log what failed to render.
    static void WaitForBackground();
    static void StopBackground();
    // A start holds the work back until its first scene is built, so that the
    // load has every core; nothing is lost meanwhile, only queued.
    static void HoldBackground();
    static void ReleaseBackground();
    // For runs that never play a sound or draw a picture (headless): while on,
    // background work only makes and caches what the cache lacks. What it holds
    // (an entry whose header and length fit, SynthCache::Holds) is not read, so
    // those clips stay silent and those pictures undrawn; their lengths and
    // sizes come from the recipes all the same. Off at first.
    static void SetFillCacheOnly(bool on);

    // Removes from the cache folder every entry that the last load through the
    // installed providers did not use (see SynthCache::Prune). Kinds whose load
    // did not read every recipe (a recipe failed, or no load went through them)
    // are left as they are. Call it only after a load that succeeded, with no
    // background work running (after StopBackground) and while holding the data
    // folder, so that no other instance of the game is using the cache.
    static SynthCache::PruneResult PruneCache();
};

}  // namespace Platform
