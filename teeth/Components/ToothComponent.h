#pragma once
// One spare set of teeth on the tray (the spare-part family, operation/components/SparePart.h).

#include <glm/glm.hpp>

#include "operation/components/SparePart.h"
#include "platform/physics/Collider.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Teeth::Components {

struct ToothComponent {
    Platform::Ref<Platform::GameObject> ToothPrefab;            // the TeethData.teeth entry it was made from
    Platform::Ref<Platform::Transform> Transform;               // the spare's own transform
    Platform::Ref<Platform::Collider> Collider;                 // its box collider; rays pick it up by it
    Platform::Ref<Platform::Transform> CurrentParentTransform;  // its tray point, or the mouth's teethPoint
    Platform::Ref<Platform::Transform> StartParentTransform;    // its tray point; never changes
    bool ToParentTransform;       // glide to CurrentParentTransform (true) or to NewPosition
    bool InMouth;                 // in the mouth socket
    glm::vec3 StartMovePosition;  // its position when picked up
    glm::vec3 NewPosition;        // drag target while ToParentTransform is false
    float Speed;                  // glide rate per second
};

}  // namespace Teeth::Components

template <>
struct Operation::SparePartTraits<Teeth::Components::ToothComponent> {
    static constexpr auto InSocket = &Teeth::Components::ToothComponent::InMouth;
};
