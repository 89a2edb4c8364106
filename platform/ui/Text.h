#pragma once
// A line or block of text on the HUD. The font itself is the renderer's; the
// size is in the canvas's reference units, so it scales with the screen.
// Texts are no raycast targets by default: a label never blocks the button
// beside or under it.

#include <string>

#include "platform/ui/Graphic.h"

namespace Platform {

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

class Text final : public Cloneable<Text, Graphic> {
public:
    std::string text;
    float fontSize = 48.0f;  // reference units (pixels at 1080 x 1920)
    TextAlignment alignment = TextAlignment::MiddleCenter;

    Text() { raycastTarget = false; }

    std::string TypeName() const override { return "Text"; }
};

}  // namespace Platform
