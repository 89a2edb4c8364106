#pragma once
// Places the glyphs of a HUD text inside its rectangle: lines break at '\n' and
// wrap at spaces to the rectangle's width (a word wider than the rectangle gets
// a line of its own and runs over); the block of lines is aligned as the text
// asks, vertically by whole lines. Text may run out of the rectangle's top or
// bottom, as HUD labels do. No allocation: it walks the string twice.

#include <string_view>

#include <glm/vec2.hpp>

#include "platform/render/FontAtlas.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Text.h"

namespace Platform {

struct PlacedGlyph {
    const FontGlyph* Glyph = nullptr;
    glm::vec2 Min{0.0f};  // pixels, bottom left of the glyph's quad
    glm::vec2 Max{0.0f};
};

class TextLayout {
public:
    // The next code point of UTF-8 text at `at`, which moves past it; malformed
    // bytes read as U+FFFD one byte at a time.
    static char32_t NextCodepoint(std::string_view text, std::size_t& at);

    struct Line {
        std::size_t Begin = 0;  // bytes of the text on this line, spaces at the end dropped
        std::size_t End = 0;
        std::size_t Next = 0;  // where the following line starts
        float Width = 0.0f;    // pixels
    };
    // The line starting at `begin`, wrapped to `maxWidth` pixels (no wrap when <= 0).
    static Line NextLine(const FontFace& face, std::string_view text, std::size_t begin, float size, float maxWidth);
    static int CountLines(const FontFace& face, std::string_view text, float size, float maxWidth);

    // Calls emit(const PlacedGlyph&) for every visible glyph; returns the number of lines.
    template <class Emit>
    static int Place(const FontFace& face, std::string_view text, float size, const Rect& rect, TextAlignment alignment,
                     Emit&& emit) {
        if (text.empty() || size <= 0.0f) return 0;
        const float maxWidth = rect.Width();
        const int lines = CountLines(face, text, size, maxWidth);
        const float lineHeight = face.LineHeight() * size;
        const float blockHeight = lineHeight * static_cast<float>(lines - 1) + (face.Ascent() - face.Descent()) * size;
        const int column = static_cast<int>(alignment) % 3;  // 0 left, 1 centre, 2 right
        const int row = static_cast<int>(alignment) / 3;     // 0 upper, 1 middle, 2 lower
        float top = rect.Max.y;
        if (row == 1) top = rect.Center().y + blockHeight * 0.5f;
        if (row == 2) top = rect.Min.y + blockHeight;
        float baseline = top - face.Ascent() * size;

        std::size_t at = 0;
        for (int i = 0; i < lines; ++i) {
            const Line line = NextLine(face, text, at, size, maxWidth);
            float x = rect.Min.x;
            if (column == 1) x = rect.Center().x - line.Width * 0.5f;
            if (column == 2) x = rect.Max.x - line.Width;
            // Whole pixels keep the strokes of small text sharp.
            const float penY = static_cast<float>(static_cast<int>(baseline + 0.5f));
            float penX = static_cast<float>(static_cast<int>(x + 0.5f));
            const FontGlyph* previous = nullptr;
            for (std::size_t p = line.Begin; p < line.End;) {
                const FontGlyph& glyph = face.Glyph(NextCodepoint(text, p));
                if (previous) penX += face.Kerning(*previous, glyph) * size;
                if (glyph.Visible)
                    emit(PlacedGlyph{&glyph,
                                     {penX + glyph.X0 * size, penY + glyph.Y0 * size},
                                     {penX + glyph.X1 * size, penY + glyph.Y1 * size}});
                penX += glyph.Advance * size;
                previous = &glyph;
            }
            baseline -= lineHeight;
            at = line.Next;
        }
        return lines;
    }
};

}  // namespace Platform
