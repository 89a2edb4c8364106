/*
 * Decodes UTF-8 and cuts text into lines without storing them. NextLine walks code points from a
 * byte offset, adds scaled advances and kerning to a pen, and returns the line with the offset to
 * go on from. CountLines feeds that offset back in until the text ends; the placing pass in the
 * header does the same with the same arguments, so both find the same breaks.
 */
#include "platform/render/TextLayout.h"

namespace Platform {

// `at` must be below text.size(), as the lead byte is read unchecked. Bytes E2 82 AC: the lead
// gives length 3 and value 2, then 0x82, then 0x20AC.
char32_t TextLayout::NextCodepoint(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    int length = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07u;
    } else {
        ++at;
        return 0xFFFD;
    }
    if (at + static_cast<std::size_t>(length) > text.size()) {
        ++at;
        return 0xFFFD;
    }
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(at + static_cast<std::size_t>(i));
        // Only the lead byte is skipped, so a '\n' that cuts a sequence short is still read as a
        // line break.
        if ((next & 0xC0) != 0x80) {
            ++at;
            return 0xFFFD;
        }
        value = (value << 6) | (next & 0x3Fu);
    }
    at += static_cast<std::size_t>(length);
    return value;
}

TextLayout::Line TextLayout::NextLine(const FontFace& face, std::string_view text, std::size_t begin, float size,
                                      float maxWidth) {
    Line line;  // End and Width follow the last non-space glyph
    line.Begin = begin;
    line.End = begin;
    line.Next = text.size();
    float pen = 0.0f;
    const FontGlyph* previous = nullptr;
    bool hasWord = false;
    bool hasBreak = false;  // `atBreak` is the line cut after the latest word followed by a space
    Line atBreak = line;
    for (std::size_t at = begin; at < text.size();) {
        const char32_t c = NextCodepoint(text, at);
        if (c == '\n') {
            line.Next = at;
            return line;
        }
        const FontGlyph& glyph = face.Glyph(c);
        float advance = glyph.Advance * size;
        if (previous) advance += face.Kerning(*previous, glyph) * size;
        if (c == ' ') {
            // Spaces before the first word make no break, which would cut an empty line.
            if (hasWord) {
                atBreak = line;
                hasBreak = true;
            }
        } else {
            // With width 50 and 10 per glyph, "aaa bbb" reaches 60 at the second b: the line
            // returned has End 3, Width 30 and Next 4.
            if (maxWidth > 0.0f && hasBreak && pen + advance > maxWidth) {
                // Wrap at the last space; the next line starts after the spaces.
                std::size_t next = atBreak.End;
                while (next < text.size() && text[next] == ' ') ++next;
                atBreak.Next = next;
                return atBreak;
            }
            hasWord = true;
        }
        pen += advance;
        previous = &glyph;
        // Spaces move the pen but not Width, so trailing ones do not shift aligned text.
        if (c != ' ') {
            line.End = at;
            line.Width = pen;
        }
    }
    return line;
}

int TextLayout::CountLines(const FontFace& face, std::string_view text, float size, float maxWidth) {
    int lines = 0;
    std::size_t at = 0;
    do {
        const Line line = NextLine(face, text, at, size, maxWidth);
        ++lines;
        at = line.Next;
    } while (at < text.size());
    // A text ending in a line break has an empty last line.
    if (!text.empty() && text.back() == '\n') ++lines;
    return lines;
}

}  // namespace Platform
