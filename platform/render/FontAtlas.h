#pragma once
// The HUD's fonts, rasterised once as signed distance fields into one atlas, so
// that one bitmap draws crisp text at every size the HUD scales to. Private to
// the render module; the bitmap is uploaded by the renderer.
//
// Metrics are per unit of font size: multiply by the size in pixels (the em,
// as a font size usually means).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

struct FontGlyph {
    char32_t Codepoint = 0;
    int Index = 0;         // the font's glyph index (for kerning)
    float Advance = 0.0f;  // pen advance
    float X0 = 0, Y0 = 0;  // quad corners from the pen on the baseline, y up
    float X1 = 0, Y1 = 0;
    float U0 = 0, V0 = 0;  // atlas coordinates of (X0, Y0) and (X1, Y1)
    float U1 = 0, V1 = 0;
    bool Visible = false;    // has an outline (space has none)
    bool RowsFixed = false;  // V is in 0..1 (FontAtlas::Finish has run)
};

class FontFace {
public:
    FontFace();
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    float Ascent() const { return _ascent; }    // above the baseline, positive
    float Descent() const { return _descent; }  // below the baseline, negative
    float LineHeight() const { return _ascent - _descent + _lineGap; }
    // The glyph of `codepoint`, or of '?' when the atlas lacks it.
    const FontGlyph& Glyph(char32_t codepoint) const;
    float Kerning(const FontGlyph& left, const FontGlyph& right) const;

private:
    friend class FontAtlas;
    struct Font;
    std::unique_ptr<Font> _font;
    std::vector<FontGlyph> _ascii;   // 0..127, direct
    std::vector<FontGlyph> _others;  // sorted by codepoint
    // Kerning between ASCII glyphs, looked up in the font once per pair (the
    // font's tables are slow to search, and every frame lays its texts out).
    static constexpr float Unknown = -1e9f;
    mutable std::vector<float> _asciiKerning;  // 128 x 128, Unknown until asked for
    FontGlyph _missing;
    float _ascent = 0.8f, _descent = -0.2f, _lineGap = 0.0f;
};

class FontAtlas {
public:
    static constexpr int Width = 1024;
    static constexpr float EmPixels = 40.0f;  // em size the fields are made at
    static constexpr int Padding = 5;         // pixels of field around each glyph
    // The field's value 128 is the outline; one atlas pixel is this many steps.
    static constexpr float StepsPerPixel = 128.0f / Padding;

    // Adds a face from a TrueType file; false (with a message) when it cannot be read.
    bool AddFace(const std::filesystem::path& file, std::string& error);
    // Turns glyph rows into texture coordinates; call once all faces are in.
    void Finish();
    int FaceCount() const { return static_cast<int>(_faces.size()); }
    const FontFace& Face(int index) const { return *_faces[static_cast<std::size_t>(index)]; }

    int Height() const { return _height; }
    const std::vector<std::uint8_t>& Pixels() const { return _pixels; }  // Width x Height, one byte each
    // Once the pixels are in a texture they are not needed here (the glyphs' places stay).
    void ReleasePixels() { std::vector<std::uint8_t>().swap(_pixels); }

private:
    bool Place(int w, int h, int& x, int& y);

    std::vector<std::unique_ptr<FontFace>> _faces;
    std::vector<std::uint8_t> _pixels;
    int _height = 0;
    int _shelfX = 0, _shelfY = 0, _shelfHeight = 0;
};

}  // namespace Platform
