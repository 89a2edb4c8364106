#pragma once
// Draws a picture recipe into RGBA8 pixels (rows from the top, straight alpha),
// the layout Sprite carries. Deterministic, like the sound synthesiser.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/synth/PictureRecipe.h"

namespace Platform {

struct Sprite;

class PictureSynth {
public:
    // Width * Height * 4 bytes. Throws SynthError when a shape cannot be drawn
    // (a font that cannot be read).
    static std::vector<std::uint8_t> Render(const PictureRecipe& recipe);
    static std::shared_ptr<const Sprite> Synthesize(const PictureRecipe& recipe);
};

}  // namespace Platform
