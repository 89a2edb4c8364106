#pragma once
// Spares never jump: every frame each one glides toward the place it belongs to
// and turns (and, where the operation wants it, scales) toward its anchor. It is
// not made a child of the anchor, so spares ride along with the sliding tray and
// stay on a socket that moves with the patient.

#include <algorithm>

#include <glm/glm.hpp>

#include "operation/components/Glide.h"
#include "operation/components/SparePart.h"
#include "platform/scene/Transform.h"

namespace Operation {

struct PartGlideRules {
    bool FollowScale = true;        // the local scale glides toward the anchor's local scale
    bool FloorAtTrayPoint = false;  // never aim lower than the tray point's height
};

// One glide step of `part`. `target` gets the position it glided toward (after the
// floor). False, with nothing moved, when the spare or its anchor is gone.
template <class Part>
bool GlidePart(Part& part, float deltaTime, const PartGlideRules& rules, glm::vec3& target) {
    Platform::Transform* self = part.Transform.Get();
    Platform::Transform* anchor = part.CurrentParentTransform.Get();
    if (self == nullptr || anchor == nullptr) return false;

    // Read the anchor before the spare moves.
    target = part.ToParentTransform ? anchor->Position() : part.NewPosition;
    const glm::quat rotation = anchor->Rotation();
    const glm::vec3 scale = anchor->LocalScale();
    if (rules.FloorAtTrayPoint) {
        if (const Platform::Transform* trayPoint = part.StartParentTransform.Get())
            target.y = std::max(target.y, trayPoint->Position().y);
    }

    const float t = GlideFactor(part.Speed, deltaTime);
    self->SetPosition(GlideTowards(self->Position(), target, t));
    self->SetRotation(TurnTowards(self->Rotation(), rotation, t));
    if (rules.FollowScale) self->SetLocalScale(GlideTowards(self->LocalScale(), scale, t));
    return true;
}

}  // namespace Operation
