#pragma once
// Every rendered picture on one page, over a checkerboard (so transparency
// shows) and over the HUD's dark and light backdrops, for a quick look at the set.

#include <memory>
#include <vector>

#include "Spectrogram.h"

namespace Platform {
struct Sprite;
}

namespace RenderAssets {

Picture ContactSheet(const std::vector<std::shared_ptr<const Platform::Sprite>>& sprites, int cell = 200);

}  // namespace RenderAssets
