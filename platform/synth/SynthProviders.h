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

#include <filesystem>
#include <functional>
#include <memory>

#include "platform/content/ResourceProvider.h"

namespace Platform {

class AudioClip;
struct Sprite;

namespace Content {
class TypeRegistry;
}

class SynthProviders {
public:
    // Asked at each load, so the data folder may be chosen after Install; an
    // empty path (or no function) keeps no cache.
    using CacheFolder = std::function<std::filesystem::path()>;

    // Replaces the registry's AudioClip and Sprite providers with the synthesiser's.
    static void Install(Content::TypeRegistry& registry, CacheFolder cacheFolder = {});

    static std::shared_ptr<Content::ResourceProvider<AudioClip>> Sounds(CacheFolder cacheFolder = {});
    static std::shared_ptr<Content::ResourceProvider<Sprite>> Pictures(CacheFolder cacheFolder = {});
};

}  // namespace Platform
