/*
 * Registers clips and sources with the content type registry, so that content can name them and
 * set a source's fields. The clip provider given here makes silence, and volume and pitch go
 * through the source's setters.
 */
#include "platform/audio/AudioContentTypes.h"

#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/ResourceProvider.h"
#include "platform/content/TypeRegistry.h"
#include "platform/log/Log.h"

namespace Platform {

void RegisterAudioContentTypes(Content::TypeRegistry& registry) {
    registry.Resource<AudioClip>("AudioClip", "sound", "sounds");
    // Until a synthesiser provides real sounds, every recipe is a short silence.
    registry.Provide<AudioClip>(
        std::make_shared<Content::FunctionProvider<AudioClip>>([](const Content::ResourceRequest& request) {
            // A function-local static is initialised once, so the warning is logged at the first
            // request and not for each clip; the comma expression only gives it a value to hold.
            static const bool warned =
                (Log::Warning("content: no sound provider; sounds are silent placeholders"), true);
            static_cast<void>(warned);
            // 22050 mono samples at 44100 Hz last 0.5 s, so timed waits on length() still get a
            // real duration.
            return AudioClip::Create(request.name, 1, 44100, std::vector<float>(22050, 0.0f));
        }));
    registry.Component<AudioSource>("AudioSource")
        .Field("clip", &AudioSource::clip)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("mute", &AudioSource::mute)
        .Property("volume", &AudioSource::volume, &AudioSource::SetVolume)
        .Range(0.0, 1.0)
        .Property("pitch", &AudioSource::pitch, &AudioSource::SetPitch)
        .Range(static_cast<double>(AudioSource::MinPitch), static_cast<double>(AudioSource::MaxPitch));
}

}  // namespace Platform
