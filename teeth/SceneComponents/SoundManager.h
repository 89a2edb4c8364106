#pragma once
// The teeth scene's sound service (operation/sound/SoundManagerBase.h): the shared
// breathing, reactions and win sound, plus the hammer and the breaking teeth.

#include "operation/sound/SoundManagerBase.h"

namespace Teeth::SceneComponents {

class SoundManager final : public Operation::SoundManagerBase<SoundManager> {
public:
    Operation::ClipList hammerClips;       // a blow lands
    Operation::ClipList brokenTeethClips;  // teeth crack

    void PlayHammer(float delay) { PlayRandom(hammerClips, delay); }
    void PlayBrokenTeeth(float delay) { PlayRandom(brokenTeethClips, delay); }
};

}  // namespace Teeth::SceneComponents
