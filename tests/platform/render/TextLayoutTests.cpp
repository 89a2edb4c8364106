// Where the glyphs of a text go: lines, wrapping, alignment, UTF-8.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/common.hpp>

#include "platform/render/TextLayout.h"
#include "platform/ui/Fonts.h"

namespace Platform {
namespace {

constexpr const char* Font = RegularFontPath;

// One atlas serves the whole suite, since it is built once and then only read by the tests.
class TextLayoutTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        atlas = new FontAtlas();
        std::string error;
        // Without the font the atlas goes back to null, which SetUp takes as the sign to skip each
        // test instead of failing it.
        if (!atlas->AddFace(Font, error)) {
            delete atlas;
            atlas = nullptr;
            return;
        }
        // Runs only after the face was added, and before any test asks for a glyph.
        atlas->Finish();
    }
    static void TearDownTestSuite() {
        delete atlas;
        atlas = nullptr;
    }
    void SetUp() override {
        if (!atlas) GTEST_SKIP() << "no font at " << Font;
    }
    const FontFace& Face() const { return atlas->Face(0); }

    // Collects the glyphs that TextLayout::Place hands to its callback one by one. The line count
    // is passed on only when the caller gives a pointer for it.
    std::vector<PlacedGlyph> Place(std::string_view text, Rect rect, TextAlignment alignment, float size = 20.0f,
                                   int* lines = nullptr) {
        std::vector<PlacedGlyph> out;
        const int count =
            TextLayout::Place(Face(), text, size, rect, alignment, [&](const PlacedGlyph& g) { out.push_back(g); });
        if (lines) *lines = count;
        return out;
    }

    static inline FontAtlas* atlas = nullptr;
};

TEST_F(TextLayoutTest, WrapsAtSpacesToTheWidth) {
    const float size = 20.0f;
    // A maximum width of 0 turns wrapping off, so this measures the word alone.
    const float wordWidth = TextLayout::NextLine(Face(), "word", 0, size, 0).Width;
    // Room for two words a line.
    const float width = wordWidth * 2.0f + Face().Glyph(' ').Advance * size * 1.5f;
    // The box holds two words, the space between them and half a space more, so five words break
    // as 2 + 2 + 1.
    EXPECT_EQ(TextLayout::CountLines(Face(), "word word word word word", size, width), 3);
    const TextLayout::Line first = TextLayout::NextLine(Face(), "word word word", 0, size, width);
    // End is one past the last drawn byte: 4 + 1 + 4 = 9. Next skips the space at index 9, so the
    // space belongs to neither line.
    EXPECT_EQ(first.End, 9u);    // "word word", no trailing space
    EXPECT_EQ(first.Next, 10u);  // the next line starts at the third word
    EXPECT_LE(first.Width, width);
    // A word wider than the box runs over rather than being cut.
    EXPECT_EQ(TextLayout::CountLines(Face(), "extraordinarily", size, wordWidth), 1);
    // No width: no wrapping.
    EXPECT_EQ(TextLayout::CountLines(Face(), "word word word word", size, 0.0f), 1);
}

TEST_F(TextLayoutTest, LineBreaksMakeLines) {
    EXPECT_EQ(TextLayout::CountLines(Face(), "a\nb\nc", 20, 1000), 3);
    // A break at the very end still opens a last, empty line, and two breaks in a row keep the
    // empty line between them.
    EXPECT_EQ(TextLayout::CountLines(Face(), "a\n", 20, 1000), 2);
    EXPECT_EQ(TextLayout::CountLines(Face(), "a\n\nb", 20, 1000), 3);
    int lines = 0;
    const auto glyphs = Place("a\nb", {{0, 0}, {1000, 200}}, TextAlignment::UpperLeft, 20, &lines);
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(lines, 2);
    // y grows upwards, so the first line has the larger value. Both letters stand on the baseline,
    // which makes their lower edges comparable; the slack covers rounding and small differences in
    // shape.
    EXPECT_NEAR(glyphs[0].Min.y - glyphs[1].Min.y, Face().LineHeight() * 20, 1.5f);
}

// Each alignment puts the block against the edges it names.
TEST_F(TextLayoutTest, AlignsInsideTheRectangle) {
    const Rect rect{{100, 100}, {500, 300}};
    const float slack = 6.0f;  // side bearings and pixel snapping
    // Relies on the enum's values running row by row from the upper left: a = 5 gives column 2 and
    // row 1, the right edge at middle height.
    for (int a = 0; a < 9; ++a) {
        const auto alignment = static_cast<TextAlignment>(a);
        const auto glyphs = Place("Hello", rect, alignment, 40);
        ASSERT_EQ(glyphs.size(), 5u);
        // Starts inside out, so the first glyph replaces both corners.
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (const PlacedGlyph& g : glyphs) {
            lo = glm::min(lo, g.Min);
            hi = glm::max(hi, g.Max);
        }
        SCOPED_TRACE(a);
        const int column = a % 3, row = a / 3;
        if (column == 0) {
            EXPECT_NEAR(lo.x, rect.Min.x, slack);
        }
        if (column == 1) {
            EXPECT_NEAR((lo.x + hi.x) * 0.5f, rect.Center().x, slack);
        }
        if (column == 2) {
            EXPECT_NEAR(hi.x, rect.Max.x, slack);
        }
        // The ink may pass the top edge by one unit at most, yet must begin within 0.45 * 40 = 18
        // of it, as the line's top lies somewhat above its capitals.
        if (row == 0) {
            EXPECT_LE(hi.y, rect.Max.y + 1.0f);
        }
        if (row == 0) {
            EXPECT_GT(hi.y, rect.Max.y - 0.45f * 40);
        }
        // "Hello" has nothing below the baseline, so its ink sits a little off the middle of the
        // line; 0.2 * 40 = 8 allows for that.
        if (row == 1) {
            EXPECT_NEAR((lo.y + hi.y) * 0.5f, rect.Center().y, 0.2f * 40);
        }
        if (row == 2) {
            EXPECT_GE(lo.y, rect.Min.y - 1.0f);
        }
        if (row == 2) {
            EXPECT_LT(lo.y, rect.Min.y + 0.45f * 40);
        }
    }
}

TEST_F(TextLayoutTest, Utf8IsDecodedAndMalformedBytesAreReplaced) {
    // One, two, three and four byte sequences come first. Then \xC3 announces a second byte but
    // "z" follows, so only \xC3 is replaced and "z" is kept; \xFF never occurs in UTF-8. The 13
    // bytes give 7 codepoints.
    const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xC3z\xFF";
    const char32_t expected[] = {'a', 0xE9, 0x20AC, 0x1F600, 0xFFFD, 'z', 0xFFFD};
    std::size_t at = 0;
    for (char32_t e : expected) {
        // Ends the test before a decoder that ran too far could read past the text.
        ASSERT_LT(at, text.size());
        EXPECT_EQ(TextLayout::NextCodepoint(text, at), e);
    }
    EXPECT_EQ(at, text.size());
    // Glyphs the atlas lacks are drawn as '?', never skipped silently.
    const auto glyphs = Place("\xF0\x9F\x98\x80", {{0, 0}, {500, 100}}, TextAlignment::MiddleLeft);
    ASSERT_EQ(glyphs.size(), 1u);
    EXPECT_EQ(glyphs[0].Glyph->Codepoint, U'?');
}

TEST_F(TextLayoutTest, AtlasHoldsTheHudCharacters) {
    for (char32_t c : {U'A', U'z', U'0', U'$', U'\u00E9', U'\u20AC'}) {
        const FontGlyph& g = Face().Glyph(c);
        // A character missing from the atlas would come back as '?', so this shows that the glyph
        // is its own.
        EXPECT_EQ(g.Codepoint, c);
        EXPECT_TRUE(g.Visible);
        EXPECT_GT(g.Advance, 0.0f);
        EXPECT_GE(g.U0, 0.0f);
        EXPECT_LE(g.U1, 1.0f);
        EXPECT_LE(g.V0, 1.0f);  // texture coordinates, not atlas rows
        EXPECT_GE(g.V1, 0.0f);
    }
    // A space draws nothing but must still move the pen.
    EXPECT_FALSE(Face().Glyph(' ').Visible);
    EXPECT_GT(Face().Glyph(' ').Advance, 0.0f);
}

}  // namespace
}  // namespace Platform
