#pragma once
// One spare item on the tray (the spare-part family, operation/components/SparePart.h).

#include <glm/glm.hpp>

#include "operation/components/SparePart.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Trepanation::Components {

struct ItemComponent {
    Platform::Ref<Platform::Transform> Transform;               // the spare's own transform
    Platform::Ref<Platform::Collider> Collider;                 // its box collider; rays pick it up by it
    Platform::Ref<Platform::Transform> CurrentParentTransform;  // its tray point, or the headInsertPoint
    Platform::Ref<Platform::Transform> StartParentTransform;    // its tray point; never changes
    bool ToParentTransform;       // glide to CurrentParentTransform (true) or to NewPosition
    bool Attached;                // in the open head
    glm::vec3 StartMovePosition;  // its position when picked up
    glm::vec3 NewPosition;        // drag target while ToParentTransform is false
    float Speed;                  // glide rate per second
};

}  // namespace Trepanation::Components

template <>
struct Operation::SparePartTraits<Trepanation::Components::ItemComponent> {
    static constexpr auto InSocket = &Trepanation::Components::ItemComponent::Attached;
};
