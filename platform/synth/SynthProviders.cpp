#include "platform/synth/SynthProviders.h"

#include "platform/audio/AudioClip.h"
#include "platform/content/JsonAccess.h"
#include "platform/content/TypeRegistry.h"
#include "platform/synth/PictureRecipe.h"
#include "platform/synth/PictureSynth.h"
#include "platform/synth/SoundRecipe.h"
#include "platform/synth/SoundSynth.h"
#include "platform/synth/SynthError.h"
#include "platform/ui/Sprite.h"

namespace Platform {
namespace {

// Runs `make` on the request's recipe; a SynthError becomes a fault at its pointer.
template <class T, class Make>
std::shared_ptr<const T> FromRecipe(const Content::ResourceRequest& request, Make make) {
    const nlohmann::json* json = Content::JsonOf(request.recipe);
    if (!json) {
        request.Fault("", "the recipe file is empty");
        return nullptr;
    }
    try {
        return make(*json);
    } catch (const SynthError& e) {
        request.Fault(e.path(), e.rule());
        return nullptr;
    }
}

class SoundProvider final : public Content::ResourceProvider<AudioClip> {
public:
    std::shared_ptr<const AudioClip> Load(const Content::ResourceRequest& request) override {
        return FromRecipe<AudioClip>(request, [&](const nlohmann::json& json) {
            return SoundSynth::Synthesize(SoundRecipe::Parse(json, request.name, request.file));
        });
    }
};

class PictureProvider final : public Content::ResourceProvider<Sprite> {
public:
    std::shared_ptr<const Sprite> Load(const Content::ResourceRequest& request) override {
        return FromRecipe<Sprite>(request, [&](const nlohmann::json& json) {
            return PictureSynth::Synthesize(PictureRecipe::Parse(json, request.name, request.file));
        });
    }
};

}  // namespace

std::shared_ptr<Content::ResourceProvider<AudioClip>> SynthProviders::Sounds() {
    return std::make_shared<SoundProvider>();
}

std::shared_ptr<Content::ResourceProvider<Sprite>> SynthProviders::Pictures() {
    return std::make_shared<PictureProvider>();
}

void SynthProviders::Install(Content::TypeRegistry& registry) {
    registry.Provide<AudioClip>(Sounds());
    registry.Provide<Sprite>(Pictures());
}

}  // namespace Platform
