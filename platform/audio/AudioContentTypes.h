#pragma once
// The audio types under the names content files use: AudioSource, and the AudioClip
// resource ("sound", sounds/) with a provider of silence until a real one is given.

namespace Platform {

namespace Content {
class TypeRegistry;
}

void RegisterAudioContentTypes(Content::TypeRegistry& registry);

}  // namespace Platform
