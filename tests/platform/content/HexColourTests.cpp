// The one hex colour rule of content fields and recipes: short and long forms,
// with and without alpha, either case; anything else is refused untouched.

#include <gtest/gtest.h>

#include <glm/vec4.hpp>

#include "platform/content/HexColour.h"

namespace {

using Platform::Content::ParseHexColour;

TEST(HexColour, ShortAndLongFormsReadAsWrittenWithAlphaOneWhenLeftOut) {
    const struct {
        const char* text;
        glm::vec4 expected;
    } cases[] = {
        {"#f80", {1.0f, 0x88 / 255.0f, 0.0f, 1.0f}},
        {"#F80c", {1.0f, 0x88 / 255.0f, 0.0f, 0xcc / 255.0f}},
        {"#3a7d44", {0x3a / 255.0f, 0x7d / 255.0f, 0x44 / 255.0f, 1.0f}},
        {"#3A7D4480", {0x3a / 255.0f, 0x7d / 255.0f, 0x44 / 255.0f, 0x80 / 255.0f}},
    };
    for (const auto& c : cases) {
        glm::vec4 colour{-1.0f};
        ASSERT_TRUE(ParseHexColour(c.text, colour)) << c.text;
        for (glm::length_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(colour[i], c.expected[i]) << c.text << " channel " << i;
    }
}

TEST(HexColour, AnythingElseIsRefusedAndLeavesTheColourAlone) {
    for (const char* text :
         {"", "#", "#12", "#12345", "#1234567", "#123456789", "3a7d44", "#3a7d4g", "#ggg", " #fff"}) {
        glm::vec4 colour{0.25f};
        EXPECT_FALSE(ParseHexColour(text, colour)) << '"' << text << '"';
        EXPECT_EQ(colour, glm::vec4(0.25f)) << '"' << text << '"';
    }
}

}  // namespace
