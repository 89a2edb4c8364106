#pragma once
// The teeth scene's sound service (frame/sound/SoundManagerBase.h): the shared
// breathing, reactions and win sound, plus the hammer and the breaking teeth.

#include "frame/sound/SoundManagerBase.h"

namespace Teeth::SceneComponents {

class SoundManager final : public Frame::SoundManagerBase<SoundManager> {
public:
    Frame::ClipList hammerClips;       // a blow lands
    Frame::ClipList brokenTeethClips;  // teeth crack

    SoundManager() = default;
    SoundManager(const SoundManager& other)
        : SoundManagerBase(other), hammerClips(other.hammerClips), brokenTeethClips(other.brokenTeethClips) {}

    void PlayHammer(float delay) { PlayRandom(hammerClips, delay); }
    void PlayBrokenTeeth(float delay) { PlayRandom(brokenTeethClips, delay); }
};

}  // namespace Teeth::SceneComponents
