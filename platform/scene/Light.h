#pragma once
// The scene's sun: a directional light along the object's +Z, with an ambient
// term. The windowed renderer lights the scene with the first one it finds.

#include <string>

#include <glm/glm.hpp>

#include "platform/scene/Component.h"

namespace Platform {

class Light final : public Cloneable<Light> {
public:
    glm::vec3 color{1.0f, 0.96f, 0.9f};      // linear RGB
    float intensity = 1.0f;                  // multiplies color
    glm::vec3 ambient{0.35f, 0.37f, 0.42f};  // added to every lit surface

    std::string TypeName() const override { return "Light"; }
};

}  // namespace Platform
