#pragma once
// The spare-part family: ToothComponent, HandComponent and ItemComponent share one
// design, so the tray, picking and gliding code is written once over it. Each kind
// has the fields
//   Transform, Collider                          the spare's own object
//   CurrentParentTransform, StartParentTransform the anchor it belongs to now / its tray point
//   ToParentTransform                            glide to the anchor (true) or to NewPosition
//   <in-socket flag>                             InMouth (teeth) or Attached (limb, trepanation)
//   StartMovePosition, NewPosition               drag vectors
//   Speed                                        glide rate
// and names its in-socket flag through a SparePartTraits specialisation next to
// its declaration:
//   template <> struct Operation::SparePartTraits<ToothComponent> {
//       static constexpr auto InSocket = &ToothComponent::InMouth;
//   };

#include <glm/glm.hpp>

#include "platform/physics/Collider.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Operation {

template <class Part>
struct SparePartTraits;  // specialised by each operation for its kind

namespace SparePart {
// Until the first pick-up a spare sits exactly on its anchor in every frame of 1 ms or more.
inline constexpr float RestSpeed = 1000.0f;
// From the first pick-up on: a visible glide.
inline constexpr float DragSpeed = 10.0f;
}  // namespace SparePart

template <class Part>
bool& InSocket(Part& part) {
    return part.*SparePartTraits<Part>::InSocket;
}
template <class Part>
bool InSocket(const Part& part) {
    return part.*SparePartTraits<Part>::InSocket;
}

// The state every spare starts in: both anchors on its tray point, gliding to it at
// the rest rate, not in the socket, drag vectors zero.
template <class Part>
void InitSparePart(Part& part, Platform::Transform& own, Platform::Collider* collider,
                   Platform::Transform& spawnPoint) {
    part.Transform = Platform::Ref<Platform::Transform>(own);
    part.Collider = Platform::Ref<Platform::Collider>(collider);
    part.CurrentParentTransform = Platform::Ref<Platform::Transform>(spawnPoint);
    part.StartParentTransform = Platform::Ref<Platform::Transform>(spawnPoint);
    part.ToParentTransform = true;
    InSocket(part) = false;
    part.StartMovePosition = glm::vec3(0.0f);
    part.NewPosition = glm::vec3(0.0f);
    part.Speed = SparePart::RestSpeed;
}

}  // namespace Operation
