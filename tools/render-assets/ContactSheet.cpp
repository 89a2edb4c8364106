/*
 * Lays sprites out on one opaque RGBA page, two to a row, each drawn three times side by side over
 * different backgrounds. The whole page is painted with backgrounds first, then each sprite is
 * shrunk to fit its cell and blended in. That order matters, because the blend reads the page's
 * own pixels as the colour behind the sprite.
 */
#include "ContactSheet.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Sprite.h"

namespace RenderAssets {
namespace {

// Backdrop paints any kind above 1 light grey, so a higher count needs another branch there.
constexpr int Backdrops = 3;  // checkerboard, the HUD's dusk blue, light grey
constexpr int PerRow = 2;     // sprites side by side

void Backdrop(std::uint8_t* p, int kind, int x, int y) {
    if (kind == 0) {
        const std::uint8_t v = ((x / 8 + y / 8) % 2) ? 200 : 245;
        p[0] = p[1] = p[2] = v;
    } else if (kind == 1) {
        p[0] = 38;
        p[1] = 44;
        p[2] = 72;
    } else {
        p[0] = p[1] = p[2] = 232;
    }
    p[3] = 255;
}

}  // namespace

Picture ContactSheet(const std::vector<std::shared_ptr<const Platform::Sprite>>& sprites, int cell) {
    const int count = static_cast<int>(sprites.size());
    // Rounds up, so 5 sprites take 3 rows; an empty list still gives one row of bare backgrounds.
    const int rows = std::max(1, (count + PerRow - 1) / PerRow);
    Picture sheet;
    sheet.Width = PerRow * Backdrops * cell;
    sheet.Height = rows * cell;
    sheet.Rgba.assign(static_cast<std::size_t>(sheet.Width * sheet.Height * 4), 255);
    for (int y = 0; y < sheet.Height; ++y)
        for (int x = 0; x < sheet.Width; ++x)
            Backdrop(&sheet.Rgba[static_cast<std::size_t>((y * sheet.Width + x) * 4)], (x / cell) % Backdrops, x, y);

    for (int i = 0; i < count; ++i) {
        const Platform::Sprite& s = *sprites[static_cast<std::size_t>(i)];
        if (!s.HasPixels()) continue;
        // Small sprites are never enlarged. With a cell of 200, a 376x100 sprite gets a fit of 0.5
        // and is drawn at 188x50. The cell must be larger than 12, since the code below divides by
        // fit.
        const float fit =
            std::min(1.0f, static_cast<float>(cell - 12) / static_cast<float>(std::max(s.width, s.height)));
        const int w = std::max(1, static_cast<int>(static_cast<float>(s.width) * fit));
        const int h = std::max(1, static_cast<int>(static_cast<float>(s.height) * fit));
        for (int b = 0; b < Backdrops; ++b) {
            const int ox = ((i % PerRow) * Backdrops + b) * cell + (cell - w) / 2;
            const int oy = (i / PerRow) * cell + (cell - h) / 2;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // Box filter over the source pixels this sheet pixel covers.
                    const int sx0 = static_cast<int>(static_cast<float>(x) / fit);
                    const int sy0 = static_cast<int>(static_cast<float>(y) / fit);
                    // Covers at least one source column, so n cannot end up zero.
                    const int sx1 =
                        std::min(s.width, std::max(sx0 + 1, static_cast<int>(static_cast<float>(x + 1) / fit)));
                    const int sy1 =
                        std::min(s.height, std::max(sy0 + 1, static_cast<int>(static_cast<float>(y + 1) / fit)));
                    float acc[4] = {0, 0, 0, 0};
                    int n = 0;
                    for (int sy = sy0; sy < sy1; ++sy)
                        for (int sx = sx0; sx < sx1; ++sx) {
                            const std::uint8_t* src = &(*s.pixels)[static_cast<std::size_t>((sy * s.width + sx) * 4)];
                            const float a = static_cast<float>(src[3]) / 255.0f;
                            // Weighting by alpha keeps the hidden colour of transparent pixels out
                            // of the average.
                            for (int k = 0; k < 3; ++k) acc[k] += static_cast<float>(src[k]) * a;
                            acc[3] += a;
                            ++n;
                        }
                    std::uint8_t* dst = &sheet.Rgba[static_cast<std::size_t>(((oy + y) * sheet.Width + ox + x) * 4)];
                    const float a = acc[3] / static_cast<float>(n);
                    // The averaged colour already carries its alpha, so only the background is
                    // scaled. Half white and half clear over 232 gives 127.5 + 116, rounded to
                    // 244.
                    for (int k = 0; k < 3; ++k)
                        dst[k] = static_cast<std::uint8_t>(
                            std::lround(acc[k] / static_cast<float>(n) + static_cast<float>(dst[k]) * (1.0f - a)));
                }
        }
    }
    return sheet;
}

}  // namespace RenderAssets
