#pragma once
// One request for the one-shot routine of a SoundManager: the clip and the delay
// before it sounds.

#include <memory>
#include <utility>

#include "platform/audio/AudioClip.h"

namespace SceneComponents {

struct SoundData {
    std::shared_ptr<const Platform::AudioClip> AudioClip;
    float Delay;  // seconds of scaled time

    SoundData(std::shared_ptr<const Platform::AudioClip> audioClip, float delay)
        : AudioClip(std::move(audioClip)), Delay(delay) {}
};

}  // namespace SceneComponents
