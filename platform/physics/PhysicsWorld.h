#pragma once
// PhysicsWorld: the rigid-body world, a runtime module over Bullet.
//
//   runtime.AddModule<PhysicsWorld>();
//
// Colliders, rigid bodies and joints register themselves when they enter play
// (template objects never do; those already playing when the module is added join
// then) and leave when destroyed. Bullet objects are built on
// the next physics step or query, so components may be added in any order.
//
// Each FixedStep(0.02):
//   1. kinematic bodies and colliders without a body take their pose from their
//      transforms; a dynamic body whose transform was moved by game code is
//      teleported there;
//   2. forces given since the last step (AddForce, springs) are applied and Bullet
//      runs exactly one 0.02 s step;
//   3. dynamic bodies write their world pose back to their transforms;
//   4. trigger callbacks run on the behaviours of both objects of every pair: a
//      trigger collider overlapping any other collider of another body. Enter comes
//      once in the step a pair begins, Stay in every later step while it lasts, Exit
//      once when it ends. A pair also ends when one side is disabled or its object
//      deactivated (Exit comes in the next step) or destroyed (Exit comes at once,
//      at the end of the frame). Callbacks reach every behaviour on an active
//      object, enabled or not, so that a trigger can switch its behaviour on. An
//      exception thrown by a callback is logged and the next callback runs.
//
// Ray casts see the transforms as they are when the cast is made (the world reads
// them again only when some transform, collider or body changed, or a step ran, and
// an equal cast against an unchanged world repeats the answer), the nearest hit
// wins, and disabled colliders, colliders on inactive objects and colliders with
// ignoreRaycast are passed through. Triggers are hit (see Collider.h) unless the
// caller asks otherwise.

#include <memory>

#include <glm/glm.hpp>

#include "platform/physics/RaycastHit.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Runtime.h"

namespace Platform {

class Collider;
class Rigidbody;
class Joint;
namespace detail {
class WorldImpl;
}

enum class TriggerQuery { Hit, Ignore };

class PhysicsWorld final : public RuntimeModule {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void FixedStep(float fixedDeltaTime) override;

    // The nearest collider along `ray` within maxDistance; false (and `hit`
    // untouched) when there is none.
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit, TriggerQuery triggers = TriggerQuery::Hit);

    glm::vec3 gravity() const;
    void SetGravity(glm::vec3 gravity);

    // What is in the Bullet world now (for tests and diagnostics).
    int BodyCount() const;
    int ColliderCount() const;  // colliders taking part, in bodies or on their own
    int JointCount() const;     // joints acting
    int RayTestCount() const;   // casts Bullet ran: equal casts against an unchanged world share one

private:
    friend class Collider;
    friend class Rigidbody;
    friend class Joint;
    detail::WorldImpl& Impl() { return *_impl; }
    void AdoptPlayingComponents();
    std::unique_ptr<detail::WorldImpl> _impl;
};

}  // namespace Platform
