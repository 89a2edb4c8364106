#pragma once
// Silence: what the game runs on when no sound device opens. Sources still keep
// their timing, because the module, not the backend, advances the voices.

#include "platform/audio/AudioBackend.h"

namespace Platform {

class NullAudioBackend final : public AudioBackend {
public:
    std::string_view Name() const override { return "null"; }
    void VoiceStarted(const AudioVoice&, std::string_view, std::int64_t) override {}
    void VoiceEnded(const AudioVoice&, bool) override {}
    void Mix(std::span<const AudioVoice>, int) override {}
};

}  // namespace Platform
