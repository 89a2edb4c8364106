/*
 * Turns a line of text into one grid of signed distances and samples it. Build takes the font from
 * a process-wide table, decodes the text, has stb_truetype make a distance bitmap for each visible
 * letter, merges the bitmaps on a shared pixel grid and converts the bytes back to pixels. The
 * finished field holds its own floats, so Distance needs neither the font nor the lock.
 */
#include "platform/synth/TextField.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <mutex>
#include <stdexcept>

#include <glm/geometric.hpp>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace Platform {
namespace {

struct LoadedFont {
    std::vector<unsigned char> Bytes;
    stbtt_fontinfo Info{};
};

// Fonts stay loaded for the life of the process; there are one or two of them.
// Pictures are made on several threads at once, so the table is locked; a font
// once loaded is only read.
const LoadedFont& Font(const std::string& path) {
    // Never destroyed: background threads may still be drawing text while the
    // process's statics go at exit.
    static std::mutex lock;
    // A map keeps its entries in place as others are added, so the references handed out, and the
    // pointers each Info holds into its Bytes, stay valid.
    static auto& fonts = *new std::map<std::string, LoadedFont>();
    // Held through the file read as well: a second thread asking for the same new font waits and
    // then finds it loaded.
    const std::lock_guard<std::mutex> guard(lock);
    auto it = fonts.find(path);
    if (it != fonts.end()) return it->second;
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read font " + path);
    // The info points into Bytes, so it is set up where the font will stay.
    LoadedFont& font = fonts[path];
    file.seekg(0, std::ios::end);
    const auto size = static_cast<std::streamoff>(file.tellg());
    file.seekg(0, std::ios::beg);
    // A failed tellg gives -1, which becomes an empty buffer and is rejected below.
    font.Bytes.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
    file.read(reinterpret_cast<char*>(font.Bytes.data()), static_cast<std::streamsize>(font.Bytes.size()));
    // The empty test comes first so that stb_truetype is never handed a buffer without data. A
    // rejected font leaves the table, otherwise the next call would find the half-built entry and
    // return it.
    if (font.Bytes.empty() ||
        !stbtt_InitFont(&font.Info, font.Bytes.data(), stbtt_GetFontOffsetForIndex(font.Bytes.data(), 0))) {
        fonts.erase(path);
        throw std::runtime_error("not a TrueType font: " + path);
    }
    return font;
}

// Reads UTF-8. The lead byte tells how many bytes follow, and each of those adds six bits: C3 A9
// starts as 3 with one byte to come, then 3 * 64 + 0x29 gives 0xE9. A sequence cut short by the
// end of the string yields the bits gathered so far.
std::vector<char32_t> Decode(const std::string& text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : 3;
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1Fu) : extra == 2 ? (c & 0x0Fu) : (c & 0x07u);
        ++i;
        for (; extra > 0 && i < text.size(); --extra, ++i)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i]) & 0x3Fu);
        out.push_back(cp);
    }
    return out;
}

// One letter waiting to be merged. Bitmap is allocated by stb_truetype and has no owner here;
// Build frees it after the merge.
struct Glyph {
    unsigned char* Bitmap = nullptr;
    int Width = 0, Height = 0;
    float X = 0, Y = 0;  // top-left, pixels from the pen start and the baseline
};

}  // namespace

TextField TextField::Build(const std::string& text, const std::string& fontFile, float size, float spacing,
                           float padding) {
    const LoadedFont& font = Font(fontFile);
    const float scale = stbtt_ScaleForMappingEmToPixels(&font.Info, size);
    const int pad = std::max(2, static_cast<int>(std::ceil(padding)));
    // Byte steps per pixel of distance, with the edge at 128. A pad of 4 gives 31.75, so a point 4
    // pixels outside is stored as 128 - 127 = 1.
    const float distScale = 127.0f / static_cast<float>(pad);

    std::vector<Glyph> glyphs;
    float pen = 0.0f;
    int previous = 0;
    glm::vec2 inkMin(1e9f), inkMax(-1e9f);
    for (char32_t cp : Decode(text)) {
        const int index = stbtt_FindGlyphIndex(&font.Info, static_cast<int>(cp));
        // Index 0 means no glyph, so nothing is kerned at the start or after a character the font
        // lacks.
        if (previous) pen += scale * static_cast<float>(stbtt_GetGlyphKernAdvance(&font.Info, previous, index));
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&font.Info, index, &advance, &bearing);
        Glyph g;
        int xoff = 0, yoff = 0;
        g.Bitmap = stbtt_GetGlyphSDF(&font.Info, scale, index, pad, 128, distScale, &g.Width, &g.Height, &xoff, &yoff);
        // A glyph without an outline, such as a space, has no bitmap but still moves the pen.
        if (g.Bitmap) {
            // Whole-pixel positions let the bitmaps share one grid without resampling. The pen
            // itself keeps its fraction, so rounding does not add up along the line.
            g.X = std::round(pen) + static_cast<float>(xoff);
            g.Y = static_cast<float>(yoff);
            // Each bitmap carries a border of pad pixels; taking it off leaves the ink box, which
            // is what gets centred.
            inkMin = glm::min(inkMin, glm::vec2(g.X, g.Y) + static_cast<float>(pad));
            inkMax = glm::max(inkMax, glm::vec2(g.X + static_cast<float>(g.Width), g.Y + static_cast<float>(g.Height)) -
                                          static_cast<float>(pad));
            glyphs.push_back(g);
        }
        pen += scale * static_cast<float>(advance) + spacing;
        previous = index;
    }

    TextField field;
    field._padding = static_cast<float>(pad);
    if (glyphs.empty()) {
        // Only spaces: a field that is outside everywhere.
        field._width = field._height = 1;
        field._distance.assign(1, 1e6f);
        return field;
    }
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const Glyph& g : glyphs) {
        lo = glm::min(lo, glm::vec2(g.X, g.Y));
        hi = glm::max(hi, glm::vec2(g.X + static_cast<float>(g.Width), g.Y + static_cast<float>(g.Height)));
    }
    field._width = static_cast<int>(hi.x - lo.x);
    field._height = static_cast<int>(hi.y - lo.y);
    // 0 is the far outside, so cells no bitmap covers read as just beyond pad.
    std::vector<unsigned char> value(static_cast<std::size_t>(field._width * field._height), 0);
    for (const Glyph& g : glyphs) {
        const int ox = static_cast<int>(g.X - lo.x);
        const int oy = static_cast<int>(g.Y - lo.y);
        for (int y = 0; y < g.Height; ++y)
            for (int x = 0; x < g.Width; ++x) {
                auto& v = value[static_cast<std::size_t>((oy + y) * field._width + ox + x)];
                // A higher byte lies deeper inside, so the larger one is the nearer letter's where
                // bitmaps overlap.
                v = std::max(v, g.Bitmap[y * g.Width + x]);  // union of letters
            }
        stbtt_FreeSDF(g.Bitmap, nullptr);
    }
    field._distance.resize(value.size());
    // Undoes the byte encoding: 128 becomes 0, 255 becomes -pad, and anything deeper inside stays
    // at -pad.
    for (std::size_t i = 0; i < value.size(); ++i)
        field._distance[i] = (128.0f - static_cast<float>(value[i])) / distScale;
    // Sample centres sit half a pixel in; the ink's centre goes to (0, 0).
    field._origin = lo - 0.5f * (inkMin + inkMax);
    return field;
}

// Beyond the grid this takes the border value and adds the distance to the border, so the result
// keeps growing instead of stopping at pad. The half pixel moves from pixel corners to sample
// centres.
float TextField::Distance(glm::vec2 local) const {
    glm::vec2 p = local - _origin - 0.5f;
    const glm::vec2 clamped =
        glm::clamp(p, glm::vec2(0.0f), glm::vec2(static_cast<float>(_width - 1), static_cast<float>(_height - 1)));
    const float outside = glm::distance(p, clamped);
    p = clamped;
    const int x0 = static_cast<int>(p.x), y0 = static_cast<int>(p.y);
    // On the last column or row the neighbour is the sample itself, which also makes a 1 x 1 field
    // work.
    const int x1 = std::min(x0 + 1, _width - 1), y1 = std::min(y0 + 1, _height - 1);
    const float fx = p.x - static_cast<float>(x0), fy = p.y - static_cast<float>(y0);
    auto at = [this](int x, int y) { return _distance[static_cast<std::size_t>(y * _width + x)]; };
    const float top = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * fx;
    const float bottom = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * fx;
    return top + (bottom - top) * fy + outside;
}

}  // namespace Platform
