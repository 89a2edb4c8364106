#pragma once
// A perspective camera. It looks along its +Z; screen points are pixels from the
// bottom left of the screen the runtime's input reports.

#include <glm/glm.hpp>

#include "platform/scene/Component.h"

namespace Platform {

struct Ray {
    glm::vec3 Origin{0};
    glm::vec3 Direction{0, 0, 1};  // unit length
    glm::vec3 GetPoint(float distance) const { return Origin + Direction * distance; }
};

class Camera final : public Cloneable<Camera> {
public:
    float fieldOfView = 60.0f;     // vertical, degrees
    float nearClipPlane = 0.3f;    // world units
    float farClipPlane = 1000.0f;  // world units
    glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};

    std::string TypeName() const override { return "Camera"; }

    // The first active camera of the playing scenes: one tagged "MainCamera" if any.
    static Camera* Main();

    float Aspect() const;                // screen width / height
    glm::mat4 ViewMatrix() const;        // world -> camera (left-handed, +Z forward)
    glm::mat4 ProjectionMatrix() const;  // camera -> clip, depth -1..1
    // From the near plane through the screen point.
    Ray ScreenPointToRay(glm::vec2 screenPoint) const;
    // x, y in pixels from the bottom left; z the distance in front of the camera
    // (negative behind it).
    glm::vec3 WorldToScreenPoint(glm::vec3 worldPoint) const;
    // The world point at `screenPoint` whose distance in front of the camera is `depth`.
    glm::vec3 ScreenToWorldPoint(glm::vec3 screenPointAndDepth) const;
};

}  // namespace Platform
