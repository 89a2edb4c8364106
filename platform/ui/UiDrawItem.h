#pragma once
// One thing the HUD shows, as the renderer draws it: where it goes and what it
// is. UiModule::CollectDrawItems lists them back to front.

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/ui/Rect.h"

namespace Platform {

class Button;
class Image;
class Text;

struct UiDrawItem {
    Rect ScreenRect;                       // pixels, origin bottom left
    glm::vec2 Scale{1.0f};                 // pixels per reference unit here: font sizes scale by it
    glm::vec4 Color{1.0f};                 // the graphic's colour times its button's tint
    const Image* ImageWidget = nullptr;    // set for a picture (sprite, fill: read it here)
    const Text* TextWidget = nullptr;      // set for a text
    const Button* ButtonWidget = nullptr;  // the button this picture shows, if any
    bool Pressed = false;                  // that button is held down under the pointer
    int CanvasSortOrder = 0;
    int Order = 0;  // position in the list: 0 is drawn first (bottom)
};

}  // namespace Platform
