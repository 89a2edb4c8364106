#pragma once
// Dragging a spare from the tray into its socket, shared by the three operations.
// It only decides where a spare should go (anchor, drag target, rate); the
// movement is the glide of PartGlide.h.
//
// Per spare and frame: a press on the spare picks it up (only while no other spare
// sits in the socket); while the pointer is held the spare follows the pointer's
// hit point on the drag plane, and snaps into the socket once the tested coordinate
// has come far enough toward it; a release sends it to whichever anchor it belongs
// to. While a drag goes on, every spare's collider is off, so the pointer's ray
// reaches the surfaces behind the tray.
//
// A spare that is picked up is not in its socket until a drag step or its glide
// puts it there: the pick-up clears the in-socket flag, every held frame decides
// it again, and the release sets it to whether the spare's anchor is the socket.
// So a tap on a seated spare (no held frame between press and release) leaves it
// in the socket only if its anchor stayed there.

#include <optional>

#include <glm/glm.hpp>

#include "operation/components/SparePart.h"
#include "operation/picking/PickRules.h"
#include "platform/ecs/Filter.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Operation {

// Marker: the behaviour a hit object must carry to count as a spare (ToothUc, HandUc, ItemUc).
template <class Part, class Marker>
class PartPicker {
public:
    using Parts = Platform::Ecs::Filter<Part>;

    explicit PartPicker(const PickRules& rules) : _rules(rules) {}

    // One frame over all spares. `socket` is the patient's socket, null without a
    // patient (the drag step then changes nothing). `onSocket(bool)` hears every
    // decision on the in-socket flag: each drag step's (true on snap-in, false while
    // the spare follows the pointer) and the release's.
    template <class OnSocket>
    void Run(const Parts& parts, const Platform::Camera& camera, Platform::Transform* socket, OnSocket&& onSocket) {
        const Platform::Input& input = Platform::Input::Get();
        const Platform::Ray ray = camera.ScreenPointToRay(input.PointerPosition());
        for (auto [entity, part] : parts) {
            Platform::RaycastHit hit;
            const bool hitSomething = Platform::Physics::Raycast(ray, _rules.RayLength, hit);
            if (hitSomething) {
                if (AnyOtherInSocket(parts, part)) continue;
                if (input.PointerDown()) {
                    if (hit.transform == nullptr || hit.transform != part.Transform.Get()) continue;
                    if (hit.collider->gameObject().template GetComponent<Marker>() != nullptr) {
                        PickUp(parts, part, hit, ray);
                        continue;
                    }
                }
                if (!Dragging() || part.ToParentTransform) continue;
                if (input.PointerHeld() && socket != nullptr && Drag(part, hit.point, *socket, onSocket)) return;
            }
            if (input.PointerUp() && Dragging() && !part.ToParentTransform) Release(parts, part, socket, onSocket);
        }
    }

    // Some other spare (by collider) sits in the socket.
    bool AnyOtherInSocket(const Parts& parts, const Part& current) const {
        for (auto [entity, other] : parts)
            if (InSocket(other) && other.Collider != current.Collider) return true;
        return false;
    }

    void SetColliders(const Parts& parts, bool enabled) const {
        for (auto [entity, part] : parts)
            if (Platform::Collider* collider = part.Collider.Get()) collider->SetEnabled(enabled);
    }

    bool Dragging() const { return _hitCollider.IsAlive(); }
    Platform::Collider* DraggedCollider() const { return _hitCollider.Get(); }
    glm::vec3 StartHitPosition() const { return _startHitPosition; }
    const std::optional<float>& SocketCoordinate() const { return _socketCoordinate; }

private:
    void PickUp(const Parts& parts, Part& part, const Platform::RaycastHit& hit, const Platform::Ray& ray) {
        if (_rules.AnchorToTrayOnPickUp) part.CurrentParentTransform = part.StartParentTransform;
        part.Speed = SparePart::DragSpeed;
        if (const Platform::Transform* anchor = part.CurrentParentTransform.Get())
            part.NewPosition = anchor->Position();
        part.StartMovePosition = hit.transform->Position();
        part.ToParentTransform = false;
        InSocket(part) = false;
        _hitCollider = Platform::Ref<Platform::Collider>(hit.collider);
        SetColliders(parts, false);
        // The same ray again, now that the spares no longer block it: the drag's origin.
        Platform::RaycastHit behind;
        if (Platform::Physics::Raycast(ray, _rules.RayLength, behind)) _startHitPosition = behind.point;
    }

    // True when the spare snapped in: the step ends for this frame.
    template <class OnSocket>
    bool Drag(Part& part, glm::vec3 pointerHit, Platform::Transform& socket, OnSocket& onSocket) {
        const glm::vec3 offset = pointerHit - _startHitPosition;
        const glm::vec3 socketPosition = socket.Position();
        if (!_socketCoordinate) _socketCoordinate = socketPosition[_rules.SnapAxis];
        const int axis = _rules.SnapAxis;
        if (part.StartMovePosition[axis] + offset[axis] >= *_socketCoordinate + _rules.SnapOffset) {
            onSocket(true);
            part.CurrentParentTransform = Platform::Ref<Platform::Transform>(socket);
            part.NewPosition = socketPosition;
            InSocket(part) = true;
            return true;
        }
        onSocket(false);
        part.CurrentParentTransform = part.StartParentTransform;
        InSocket(part) = false;
        glm::vec3 follow = part.StartMovePosition + offset;
        if (const Platform::Transform* trayPoint = part.StartParentTransform.Get())
            follow[_rules.PlaneAxis] = trayPoint->Position()[_rules.PlaneAxis] + _rules.PlaneOffset;
        part.NewPosition = follow;
        return false;
    }

    template <class OnSocket>
    void Release(const Parts& parts, Part& part, const Platform::Transform* socket, OnSocket& onSocket) {
        const Platform::Transform* anchor = part.CurrentParentTransform.Get();
        if (anchor != nullptr) part.NewPosition = anchor->Position();
        part.ToParentTransform = true;
        // It glides to its anchor now: in the socket exactly when that is the socket.
        InSocket(part) = anchor != nullptr && anchor == socket;
        onSocket(InSocket(part));
        _hitCollider = nullptr;
        SetColliders(parts, true);
    }

    PickRules _rules;
    Platform::Ref<Platform::Collider> _hitCollider;  // the dragged spare's collider; none when idle
    glm::vec3 _startHitPosition{0.0f};               // what the ray hit behind the spare at pick-up
    std::optional<float> _socketCoordinate;          // taken on first use, kept for the scene
};

}  // namespace Operation
