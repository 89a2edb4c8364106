#pragma once
// Writes RGBA8 pixels (rows from the top) as a PNG, to look at a synthesised picture.

#include <cstdint>
#include <span>
#include <string>

namespace Platform {

struct Sprite;

class PngWriter {
public:
    // False (with a logged warning) when the file cannot be written.
    static bool Write(const std::string& path, int width, int height, std::span<const std::uint8_t> rgba);
    static bool Write(const std::string& path, const Sprite& sprite);
};

}  // namespace Platform
