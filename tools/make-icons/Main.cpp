// make-icons: renders one of the game's picture recipes as the application icon at
// the sizes desktops look for, laid out as an icon theme folder:
//
//   make-icons RECIPE OUT NAME SIZE...   ->   OUT/<SIZE>x<SIZE>/apps/NAME.png
//
// The recipe is drawn once at its own size and each icon is an area average of it
// (in premultiplied alpha, so transparent edges do not darken).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/synth/PngWriter.h"
#include "platform/synth/Synth.h"
#include "platform/ui/Sprite.h"

namespace {

// Box filter from a w×h picture to side×side: each target pixel averages the source
// area it covers, with fractional weights at its borders.
std::vector<std::uint8_t> Resample(const Platform::Sprite& sprite, int side) {
    const std::vector<std::uint8_t>& src = *sprite.pixels;
    const double sx = static_cast<double>(sprite.width) / side;
    const double sy = static_cast<double>(sprite.height) / side;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * 4);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            double sum[4] = {0, 0, 0, 0};
            double weight = 0.0;
            const double x0 = x * sx, x1 = (x + 1) * sx, y0 = y * sy, y1 = (y + 1) * sy;
            for (int v = static_cast<int>(y0); v < std::min(static_cast<int>(std::ceil(y1)), sprite.height); ++v) {
                const double wy = std::min<double>(v + 1, y1) - std::max<double>(v, y0);
                for (int u = static_cast<int>(x0); u < std::min(static_cast<int>(std::ceil(x1)), sprite.width); ++u) {
                    const double w = wy * (std::min<double>(u + 1, x1) - std::max<double>(u, x0));
                    if (w <= 0.0) continue;
                    const std::uint8_t* p = &src[(static_cast<std::size_t>(v) * static_cast<std::size_t>(sprite.width) +
                                                  static_cast<std::size_t>(u)) *
                                                 4];
                    const double a = p[3] / 255.0;
                    for (int c = 0; c < 3; ++c) sum[c] += w * p[c] * a;
                    sum[3] += w * a;
                    weight += w;
                }
            }
            std::uint8_t* o =
                &out[(static_cast<std::size_t>(y) * static_cast<std::size_t>(side) + static_cast<std::size_t>(x)) * 4];
            const double alpha = weight > 0.0 ? sum[3] / weight : 0.0;
            for (int c = 0; c < 3; ++c) {
                const double value = sum[3] > 0.0 ? sum[c] / sum[3] : 0.0;
                o[c] = static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
            }
            o[3] = static_cast<std::uint8_t>(std::clamp(std::lround(alpha * 255.0), 0L, 255L));
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: make-icons RECIPE OUT NAME SIZE...\n");
        return 2;
    }
    const std::filesystem::path out = argv[2];
    const std::string name = argv[3];
    std::shared_ptr<const Platform::Sprite> sprite;
    try {
        sprite = Platform::LoadPictureRecipe(argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-icons: %s\n", error.what());
        return 1;
    }
    if (!sprite || !sprite->HasPixels()) {
        std::fprintf(stderr, "make-icons: %s made no picture\n", argv[1]);
        return 1;
    }
    for (int i = 4; i < argc; ++i) {
        const int side = std::atoi(argv[i]);
        if (side < 1 || side > 1024) {
            std::fprintf(stderr, "make-icons: %s is not a size from 1 to 1024\n", argv[i]);
            return 2;
        }
        const std::filesystem::path folder = out / (std::to_string(side) + "x" + std::to_string(side)) / "apps";
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        const std::vector<std::uint8_t> pixels = Resample(*sprite, side);
        if (!Platform::PngWriter::Write((folder / (name + ".png")).string(), side, side, pixels)) {
            std::fprintf(stderr, "make-icons: cannot write %s\n", (folder / (name + ".png")).c_str());
            return 1;
        }
    }
    return 0;
}
