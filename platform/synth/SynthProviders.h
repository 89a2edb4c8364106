#pragma once
// Plugs the synthesiser into the content loader: every sounds/**/<name>.json
// becomes an AudioClip and every pictures/**/<name>.json a Sprite, made when
// the content loads. A broken recipe is one fault at its place in the file.
//
//   Platform::SynthProviders::Install(Platform::Content::TypeRegistry::Global());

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
    // Replaces the registry's AudioClip and Sprite providers with the synthesiser's.
    static void Install(Content::TypeRegistry& registry);

    static std::shared_ptr<Content::ResourceProvider<AudioClip>> Sounds();
    static std::shared_ptr<Content::ResourceProvider<Sprite>> Pictures();
};

}  // namespace Platform
