#pragma once
// How one HUD rectangle sits on the screen: its local units map to screen pixels
// by screen = Origin + Scale * local, where the local origin is the rectangle's
// pivot. HUD rectangles never rotate, so this is the whole map.

#include <glm/glm.hpp>

#include "platform/ui/Rect.h"

namespace Platform {

struct RectFrame {
    glm::vec2 Origin{0.0f};  // screen pixels of the pivot
    glm::vec2 Scale{1.0f};   // screen pixels per local unit (canvas scale times local scales)
    Rect Local;              // the rectangle in local units, relative to the pivot

    glm::vec2 ToScreen(glm::vec2 local) const { return Origin + Scale * local; }
    // The rectangle in screen pixels; a negative scale flips it, Min stays bottom left.
    Rect ScreenRect() const {
        const glm::vec2 a = ToScreen(Local.Min);
        const glm::vec2 b = ToScreen(Local.Max);
        return {glm::min(a, b), glm::max(a, b)};
    }
};

}  // namespace Platform
