#pragma once
// The HUD's two faces as one distance-field atlas. Making it takes the better
// part of 0.2 s of one core, so a window's start begins it on a thread of its
// own while the game loads; the HUD takes it when its renderer starts, or makes
// it there itself when nothing began it.

#include <memory>
#include <string>
#include <vector>

namespace Platform {

class FontAtlas;

namespace HudFonts {

// Begins making the atlas on a thread (once; later calls do nothing).
void MakeAhead();

struct Made {
    std::unique_ptr<FontAtlas> Atlas;
    std::vector<std::string> Warnings;  // faces that could not be read
};
// The atlas begun by MakeAhead (waited for), or one made now when nothing
// began it or it was taken already.
Made Take();

}  // namespace HudFonts
}  // namespace Platform
