#pragma once
// Points the tutorial systems hand to the hint cursor: anchors projected through
// the scene camera, or the fixed point (500, 500) for hints that are not tied to
// anything in the scene.

#include <glm/glm.hpp>

#include "platform/scene/Camera.h"
#include "platform/scene/Transform.h"

namespace Operation::TutorialHints {

// Pixels from the bottom-left corner, whatever the screen size.
inline constexpr glm::vec2 FixedPoint{500.0f, 500.0f};

inline glm::vec2 ScreenPoint(const Platform::Camera& camera, glm::vec3 worldPoint) {
    return glm::vec2(camera.WorldToScreenPoint(worldPoint));
}

// (0, 0) when the transform is gone.
inline glm::vec2 ScreenPoint(const Platform::Camera& camera, const Platform::Transform* transform) {
    return transform != nullptr ? ScreenPoint(camera, transform->Position()) : glm::vec2(0.0f);
}

}  // namespace Operation::TutorialHints
