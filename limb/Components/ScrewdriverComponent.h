#pragma once
// The screwdriver; made by ScrewdriverSystem.

#include <optional>

#include <glm/glm.hpp>

#include "limb/SceneComponents/ScrewdriverUc.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Limb::Components {

struct ScrewdriverComponent {
    Platform::Ref<Platform::Transform> Transform;
    Platform::Ref<Limb::SceneComponents::ScrewdriverUc> ScrewdriverUc;  // its turning part
    std::optional<glm::vec3> StartPosition;                             // set when the spin begins
    bool Ready;                                                         // it has reached the patient's screwdriverPoint
};

}  // namespace Limb::Components
