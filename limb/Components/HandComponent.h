#pragma once
// One spare hand on the tray (the spare-part family, operation/components/SparePart.h).

#include <glm/glm.hpp>

#include "operation/components/SparePart.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Limb::Components {

struct HandComponent {
    Platform::Ref<Platform::Transform> Transform;               // the spare's own transform
    Platform::Ref<Platform::Collider> Collider;                 // its box collider; rays pick it up by it
    Platform::Ref<Platform::Transform> CurrentParentTransform;  // its tray point, or the arm's handPoint
    int HandIndex;  // HandIndexUc.handId: its entry in the patient's handPrefab list
    Platform::Ref<Platform::Transform> StartParentTransform;  // its tray point; never changes
    bool ToParentTransform;       // glide to CurrentParentTransform (true) or to NewPosition
    bool Attached;                // at the arm socket
    glm::vec3 StartMovePosition;  // its position when picked up
    glm::vec3 NewPosition;        // drag target while ToParentTransform is false
    float Speed;                  // glide rate per second
};

}  // namespace Limb::Components

template <>
struct Operation::SparePartTraits<Limb::Components::HandComponent> {
    static constexpr auto InSocket = &Limb::Components::HandComponent::Attached;
};
