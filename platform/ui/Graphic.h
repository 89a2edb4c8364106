#pragma once
// Something a HUD rectangle shows: a picture or a text. A graphic is drawn while
// it is enabled and its object is active in the hierarchy; it catches the pointer
// only if it is also a raycast target.

#include <glm/vec4.hpp>

#include "platform/scene/Component.h"

namespace Platform {

class Graphic : public Component {
public:
    glm::vec4 color{1.0f};      // linear RGBA, multiplied with the picture
    bool enabled = true;        // drawn and hit-tested only while set
    bool raycastTarget = true;  // catches the pointer (and so hides what lies below)

    // Enabled and on an active object.
    bool IsActiveAndEnabled() const;
};

}  // namespace Platform
