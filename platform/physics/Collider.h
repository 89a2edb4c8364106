#pragma once
// Collider: a shape on a game object for contacts, triggers and ray casts.
//
// A collider belongs to the nearest Rigidbody on its own object or above it (the
// body's colliders form one compound shape); with no body above it, it is static and
// follows its transform when the transform moves. Its size comes from the authored
// shape times the transform's lossy scale.
//
// A trigger (isTrigger) has no contacts: it reports the colliders overlapping it
// through Behaviour::OnTriggerEnter / Stay / Exit on both objects. Trigger colliders
// never add mass to their body.
//
// Ray casts hit triggers by default, as the pointer picks objects whose colliders
// are triggers (the old hand hangs by a trigger capsule until it tears off). A
// collider that must never catch a ray, like a trigger wrapped around something the
// player picks (the brain trigger around the brain) or a tool's trigger that moves
// in front of its target (the hammer head), sets ignoreRaycast.
//
// Disabled colliders and colliders on inactive objects take part in nothing.

#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/physics/Bounds.h"
#include "platform/physics/WorldSlot.h"
#include "platform/scene/Component.h"
#include "platform/scene/RunState.h"

namespace Platform {

class Rigidbody;
class PhysicsWorld;
namespace detail {
struct ColliderRecord;
class WorldImpl;
}  // namespace detail

enum class ColliderShape { Box, Sphere, Capsule };

class Collider : public Component {
public:
    Collider() = default;
    Collider(const Collider&) = default;  // authored fields only; the copy is not in any world
    ~Collider() override;

    bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool isTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool isTrigger);
    bool ignoreRaycast() const { return _ignoreRaycast; }
    void SetIgnoreRaycast(bool ignore);
    // Centre of the shape in the object's local space.
    glm::vec3 center() const { return _center; }
    void SetCenter(glm::vec3 center);

    // The body this collider moves with, or null when it is static (or not playing).
    Rigidbody* attachedRigidbody() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;
    // World-space box around the shape as it stands now.
    Bounds bounds() const;

    virtual ColliderShape Shape() const = 0;

    void OnEnterPlay() override;
    void OnExitPlay() override;
    void OnActiveChanged(bool activeInHierarchy) override;

protected:
    // Subclasses call this when a size field changes.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    friend class detail::WorldImpl;
    bool _enabled = true;
    bool _isTrigger = false;
    bool _ignoreRaycast = false;
    glm::vec3 _center{0.0f};
    RunState<WorldSlot<detail::ColliderRecord>> _slot;
};

}  // namespace Platform
