// Generated sprites are drawn as the shape their name picks.

#include <gtest/gtest.h>

#include "platform/render/SpriteShape.h"

namespace Platform {
namespace {

// Several names hold more than one known word, so the cases fix which word wins: "unmute" contains
// "mute" but means sound on, "barForeground" contains "round" but is a pill, and "nextButton"
// contains an "x" but is a button.
TEST(SpriteShape, NamesPickShapes) {
    // Words may be split by an underscore, a space or a capital letter, as the three sound-off
    // spellings show, and a trailing digit as in "avatar2" does no harm. Names without a known
    // word, the empty one included, fall back to Rectangle.
    const struct {
        const char* Name;
        SpriteShape Shape;
    } cases[] = {
        {"pause", SpriteShape::Pause},
        {"pauseSprite", SpriteShape::Pause},
        {"play", SpriteShape::Play},
        {"sound_on", SpriteShape::SoundOn},
        {"soundOff", SpriteShape::SoundOff},
        {"sound off", SpriteShape::SoundOff},
        {"mute", SpriteShape::SoundOff},
        {"unmute", SpriteShape::SoundOn},
        {"music_no", SpriteShape::SoundOff},
        {"teethCheckMark", SpriteShape::Check},  // the check wins over the tooth
        {"handCheckMark", SpriteShape::Check},
        {"tooth", SpriteShape::Tooth},
        {"hand", SpriteShape::Hand},
        {"hint_cursor", SpriteShape::Hand},
        {"avatar2", SpriteShape::Face},
        {"zombie_portrait", SpriteShape::Face},
        {"stamp", SpriteShape::Stamp},
        {"progressBar", SpriteShape::Pill},
        {"barForeground", SpriteShape::Pill},
        {"nextButton", SpriteShape::Button},
        {"finish_panel", SpriteShape::Panel},
        {"circle", SpriteShape::Disc},
        {"ring", SpriteShape::Ring},
        {"coin", SpriteShape::Coin},
        {"money_icon", SpriteShape::Coin},
        {"x", SpriteShape::Cross},
        {"box", SpriteShape::Panel},
        {"xylophone", SpriteShape::Rectangle},   // "x" must be the whole word
        {"background", SpriteShape::Rectangle},  // no "round" hidden in it
        {"round", SpriteShape::Disc},
        {"", SpriteShape::Rectangle},
        {"white", SpriteShape::Rectangle},
    };
    // Both sides go through SpriteShapeName so that a mismatch is reported by name, with the
    // sprite name quoted to make an empty one visible.
    for (const auto& c : cases)
        EXPECT_EQ(SpriteShapeName(ShapeForSpriteName(c.Name)), SpriteShapeName(c.Shape)) << "'" << c.Name << "'";
}

}  // namespace
}  // namespace Platform
