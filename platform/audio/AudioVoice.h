#pragma once
// One sound being played: a source's main clip or one of its one-shots. The
// audio module owns a fixed pool of voices and hands them to the backend every
// mix, already resolved from the source (gain includes mute, step includes pitch
// and the clip's rate).

#include <cstdint>
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/scene/ObjectId.h"

namespace Platform {

struct AudioVoice {
    std::shared_ptr<const AudioClip> Clip;  // kept alive while the voice sounds
    double Position = 0.0;                  // read head in clip frames at the start of this mix
    double Step = 1.0;                      // clip frames per output frame: pitch × clip rate / output rate
    int Frames = 0;                         // output frames this voice sounds in this mix (fewer in the mix it ends in)
    float Gain = 1.0f;                      // volume × one-shot scale; 0 while muted
    float PreviousGain = 1.0f;              // gain of the previous mix; the mixer ramps from it to avoid clicks
    float Pitch = 1.0f;
    std::uint32_t Slot = 0;  // fixed index in the pool; backends key their own per-voice state on it
    ObjectId Source;         // the AudioSource playing it
    bool Active = false;     // false: a free pool entry, ignore it
    bool Loop = false;
    bool Paused = false;
    bool OneShot = false;
};

}  // namespace Platform
