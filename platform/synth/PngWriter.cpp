/*
 * Encodes RGBA8 pixels as a PNG through stb_image_write, whose implementation is compiled in here
 * with static linkage. The Sprite overload checks that there are pixels and hands them to the raw
 * one; both log a warning before returning false.
 */
#include "platform/synth/PngWriter.h"

#include "platform/log/Log.h"
#include "platform/ui/Sprite.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace Platform {

bool PngWriter::Write(const std::string& path, int width, int height, std::span<const std::uint8_t> rgba) {
    // The product is taken in size_t, because large dimensions could overflow an int.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        Log::Warning("png " + path + ": " + std::to_string(rgba.size()) + " bytes do not make a " +
                     std::to_string(width) + "x" + std::to_string(height) + " RGBA picture");
        return false;
    }
    // The last argument is the row stride, so rows must be tightly packed.
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        Log::Warning("png " + path + ": cannot write the file");
        return false;
    }
    return true;
}

bool PngWriter::Write(const std::string& path, const Sprite& sprite) {
    if (!sprite.HasPixels()) {
        Log::Warning("png " + path + ": sprite '" + sprite.name + "' has no pixels");
        return false;
    }
    return Write(path, sprite.width, sprite.height, *sprite.pixels);
}

}  // namespace Platform
