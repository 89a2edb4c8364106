#pragma once
// Where the mix goes. The audio module keeps the timeline (which voice plays
// what, and where each read head is) and calls a backend with it; backends only
// render: the recording backend into memory, OpenAL into a device.
//
// Call order in one audio frame: VoiceStarted for voices begun since the last
// mix, Mix, then VoiceEnded for voices that ran out in that mix. Stop calls
// VoiceEnded(finished = false) at once, from inside game code.

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/audio/AudioVoice.h"

namespace Platform {

class AudioBackend {
public:
    static constexpr int DefaultSampleRate = 44100;

    virtual ~AudioBackend() = default;

    virtual std::string_view Name() const = 0;
    // Frames per second of the output; the module's timeline counts at this rate.
    virtual int SampleRate() const { return DefaultSampleRate; }

    // `voice` begins (or restarts from voice.Position) at output frame `startFrame`.
    virtual void VoiceStarted(const AudioVoice& voice, std::string_view sourceName, std::int64_t startFrame) = 0;
    // `voice` is over: ran out by itself (`finished`) or was stopped.
    virtual void VoiceEnded(const AudioVoice& voice, bool finished) = 0;
    // Advances the output by `frames` frames. Entries with Active false are free slots.
    virtual void Mix(std::span<const AudioVoice> voices, int frames) = 0;
};

}  // namespace Platform
