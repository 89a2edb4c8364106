#pragma once
// The screw that fastens the new hand; made by ScrewSystem.

#include <optional>

#include <glm/glm.hpp>

#include "limb/SceneComponents/ScrewUc.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Limb::Components {

struct ScrewComponent {
    Platform::Ref<Platform::Transform> Transform;
    Platform::Ref<Limb::SceneComponents::ScrewUc> ScrewUc;  // its turning part
    std::optional<glm::vec3> StartPosition;                 // set when the spin begins: the base of its travel
    bool ReturnToOriginal;                                  // drawn to the screwPoint until the spin begins
};

}  // namespace Limb::Components
