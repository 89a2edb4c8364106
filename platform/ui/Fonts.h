#pragma once
// The HUD's typefaces, from the Debian font package the game depends on
// (fonts-dejavu-core): the renderer draws texts with them and the picture
// synthesiser letters pictures with them.

namespace Platform {

inline constexpr const char* RegularFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* BoldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

}  // namespace Platform
