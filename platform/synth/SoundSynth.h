#pragma once
// Renders a sound recipe to mono PCM at SoundRecipe::SampleRate. Rendering is
// deterministic: the same recipe gives the same samples on every run.

#include <memory>
#include <vector>

#include "platform/synth/SoundRecipe.h"

namespace Platform {

class AudioClip;

class SoundSynth {
public:
    // Exactly recipe.Frames() samples, peak at recipe.PeakDb. Throws SynthError
    // when the recipe renders silence or blows up.
    static std::vector<float> Render(const SoundRecipe& recipe);
    static std::shared_ptr<const AudioClip> Synthesize(const SoundRecipe& recipe);
};

}  // namespace Platform
