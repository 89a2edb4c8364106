#pragma once
// A purchase asks the office camera to fly to the new piece; the camera system
// destroys the entity once it has arrived.

#include <glm/glm.hpp>

namespace Office::Components {

struct CameraPositionEvent {
    glm::vec3 CameraPosition;
    glm::vec3 CameraRotation;  // Euler degrees
};

}  // namespace Office::Components
