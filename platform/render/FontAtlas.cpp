/*
 * Bakes a fixed set of characters from each font file into distance fields, packed on shelves in
 * one growing bitmap, and answers glyph and kerning lookups from the result. AddFace leaves the V
 * coordinates in pixel rows because the bitmap may still grow; Finish divides them by the final
 * height, so it has to follow the last AddFace. The font file's bytes stay in memory with the
 * face, because kerning is read from them on demand.
 */
#include "platform/render/FontAtlas.h"

#include <algorithm>
#include <fstream>

#include <stb_truetype.h>

namespace Platform {
namespace {

// What the HUD writes: ASCII, Latin-1 and a few signs of prices and results.
constexpr char32_t ExtraCodepoints[] = {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                        0x2026, 0x20AC, 0x2605, 0x2713, 0x2714, 0x2715};

}  // namespace

// Info points into Data and copies nothing, so Data must keep its place and size for as long as
// Info is used.
struct FontFace::Font {
    std::vector<unsigned char> Data;
    stbtt_fontinfo Info{};
    float Scale = 1.0f;  // font units -> atlas pixels
};

FontFace::FontFace() : _font(std::make_unique<Font>()) {}
// Defined here because unique_ptr can delete Font only where the type is complete.
FontFace::~FontFace() = default;

// Index 0 is the font's own mark for a missing character, so such an entry gives way to '?'. Space
// is let through even then: it draws nothing, and a question mark in its place would show.
const FontGlyph& FontFace::Glyph(char32_t codepoint) const {
    if (codepoint < 128) {
        const FontGlyph& glyph = _ascii[codepoint];
        return glyph.Index != 0 || codepoint == ' ' ? glyph : _missing;
    }
    auto it = std::lower_bound(_others.begin(), _others.end(), codepoint,
                               [](const FontGlyph& g, char32_t c) { return g.Codepoint < c; });
    return it != _others.end() && it->Codepoint == codepoint ? *it : _missing;
}

// Returns kerning per em. An ASCII pair is kept at left * 128 + right, so 'A' before 'V' lies at
// 65 * 128 + 86 = 8406. This const method writes to that table, so a face must not be used by two
// threads at once.
float FontFace::Kerning(const FontGlyph& left, const FontGlyph& right) const {
    if (left.Index == 0 || right.Index == 0) return 0.0f;
    const bool ascii = left.Codepoint < 128 && right.Codepoint < 128 && !_asciiKerning.empty();
    float* kept = ascii ? &_asciiKerning[left.Codepoint * 128 + right.Codepoint] : nullptr;
    if (kept && *kept != Unknown) return *kept;
    const int units = stbtt_GetGlyphKernAdvance(&_font->Info, left.Index, right.Index);
    const float kerning = static_cast<float>(units) * _font->Scale / FontAtlas::EmPixels;
    if (kept) *kept = kerning;
    return kerning;
}

// Fills a shelf from left to right and opens the next one below its tallest glyph: at x 1000, a
// glyph 30 wide would end at 1030, past 1024, and moves down. The free pixel between neighbours
// keeps linear filtering from mixing them.
bool FontAtlas::Place(int w, int h, int& x, int& y) {
    if (w > Width) return false;
    if (_shelfX + w > Width) {
        _shelfY += _shelfHeight + 1;
        _shelfX = 0;
        _shelfHeight = 0;
    }
    x = _shelfX;
    y = _shelfY;
    _shelfX += w + 1;
    _shelfHeight = std::max(_shelfHeight, h);
    const int needed = _shelfY + _shelfHeight;
    if (needed > _height) {
        int height = std::max(_height, 256);
        while (height < needed) height *= 2;
        // The width is fixed, so added rows go at the end and glyphs already placed keep their
        // offsets. Needing 600 rows takes the height from 256 through 512 to 1024.
        _pixels.resize(static_cast<std::size_t>(Width) * static_cast<std::size_t>(height), 0);
        _height = height;
    }
    return true;
}

bool FontAtlas::AddFace(const std::filesystem::path& file, std::string& error) {
    auto face = std::make_unique<FontFace>();
    FontFace::Font& font = *face->_font;
    {
        std::ifstream in(file, std::ios::binary | std::ios::ate);
        // The stream was opened at its end, so the position is the file's size; a failed open
        // counts as 0.
        const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : 0;
        if (size <= 0) {
            error = "cannot read the font " + file.string();
            return false;
        }
        font.Data.resize(static_cast<std::size_t>(size));
        in.seekg(0);
        in.read(reinterpret_cast<char*>(font.Data.data()), size);
    }
    if (font.Data.empty() ||
        !stbtt_InitFont(&font.Info, font.Data.data(), stbtt_GetFontOffsetForIndex(font.Data.data(), 0))) {
        error = "not a TrueType font: " + file.string();
        return false;
    }
    font.Scale = stbtt_ScaleForMappingEmToPixels(&font.Info, EmPixels);
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&font.Info, &ascent, &descent, &lineGap);
    const float perEm = font.Scale / EmPixels;
    face->_ascent = static_cast<float>(ascent) * perEm;
    face->_descent = static_cast<float>(descent) * perEm;
    face->_lineGap = static_cast<float>(lineGap) * perEm;

    // Returns false when the font lacks the character. A blank glyph counts as baked, with an
    // advance and no quad.
    auto bake = [&](char32_t codepoint, FontGlyph& glyph) {
        glyph.Codepoint = codepoint;
        glyph.Index = stbtt_FindGlyphIndex(&font.Info, static_cast<int>(codepoint));
        if (glyph.Index == 0) return false;
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&font.Info, glyph.Index, &advance, &bearing);
        glyph.Advance = static_cast<float>(advance) * perEm;
        int w = 0, h = 0, xoff = 0, yoff = 0;
        unsigned char* field =
            stbtt_GetGlyphSDF(&font.Info, font.Scale, glyph.Index, Padding, 128, StepsPerPixel, &w, &h, &xoff, &yoff);
        if (!field) return true;  // blank glyph: advance only
        int x = 0, y = 0;
        if (Place(w, h, x, y)) {
            for (int row = 0; row < h; ++row)
                std::copy_n(field + row * w, w, _pixels.begin() + static_cast<std::ptrdiff_t>((y + row) * Width + x));
            glyph.Visible = true;
            glyph.X0 = static_cast<float>(xoff) / EmPixels;
            glyph.X1 = static_cast<float>(xoff + w) / EmPixels;
            // The offsets run down from the baseline while the quad runs up: yoff -30 with h 40
            // gives Y1 = 0.75 and Y0 = -0.25.
            glyph.Y1 = static_cast<float>(-yoff) / EmPixels;
            glyph.Y0 = static_cast<float>(-yoff - h) / EmPixels;
            glyph.U0 = static_cast<float>(x) / Width;
            glyph.U1 = static_cast<float>(x + w) / Width;
            // Pixel rows until Finish() knows the atlas height.
            glyph.V0 = static_cast<float>(y + h);
            glyph.V1 = static_cast<float>(y);
        }
        stbtt_FreeSDF(field, nullptr);
        return true;
    };

    face->_ascii.resize(128);
    face->_asciiKerning.assign(128 * 128, FontFace::Unknown);
    for (char32_t c = 32; c < 127; ++c) bake(c, face->_ascii[c]);
    // This range and then ExtraCodepoints, both ascending, leave _others sorted as the binary
    // search in Glyph needs.
    for (char32_t c = 160; c < 256; ++c) {
        FontGlyph glyph;
        if (bake(c, glyph)) face->_others.push_back(glyph);
    }
    for (char32_t c : ExtraCodepoints) {
        FontGlyph glyph;
        if (bake(c, glyph)) face->_others.push_back(glyph);
    }
    face->_missing = face->_ascii['?'];
    _faces.push_back(std::move(face));

    return true;
}

void FontAtlas::Finish() {
    // A height of 0 means that no glyph was placed, so there are no rows to divide.
    if (_height == 0) return;
    const float height = static_cast<float>(_height);
    for (auto& face : _faces) {
        auto fix = [&](FontGlyph& glyph) {
            // The flag keeps a second call from dividing the same rows twice.
            if (!glyph.Visible || glyph.RowsFixed) return;
            glyph.V0 /= height;
            glyph.V1 /= height;
            glyph.RowsFixed = true;
        };
        for (FontGlyph& glyph : face->_ascii) fix(glyph);
        for (FontGlyph& glyph : face->_others) fix(glyph);
        // The copy made in AddFace still holds pixel rows, so it is taken again from the corrected
        // glyph.
        face->_missing = face->_ascii['?'];
    }
}

}  // namespace Platform
