#pragma once
// Rigidbody: puts its object (and the colliders on it and below it) under physics.
//
// Dynamic bodies are moved by gravity, forces and contacts; after every physics step
// their world pose is written back to the transform. Moving the transform of a
// dynamic body teleports it (its velocity stays). Kinematic bodies follow their
// transform and push dynamic bodies out of the way, but nothing moves them.
//
// drag and angularDrag damp velocity every step as v *= 1 / (1 + drag * dt), mapped
// onto Bullet's damping so that the per-step factor is exactly that.
//
// A body's centre of mass is the centre of its collider when it has exactly one solid
// (non-trigger) collider, on its own object; otherwise the object's origin.

#include <glm/glm.hpp>

#include "platform/physics/WorldSlot.h"
#include "platform/scene/Component.h"
#include "platform/scene/RunState.h"

namespace Platform {

class PhysicsWorld;
namespace detail {
struct BodyRecord;
class WorldImpl;
}  // namespace detail

enum class ForceMode {
    Force,           // newtons, spread over the step (mass-dependent)
    Acceleration,    // metres per second squared, whatever the mass
    Impulse,         // newton-seconds, at once (mass-dependent)
    VelocityChange,  // metres per second, at once, whatever the mass
};

class Rigidbody final : public Cloneable<Rigidbody> {
public:
    Rigidbody() = default;
    Rigidbody(const Rigidbody&) = default;  // authored fields and velocities; not in any world
    ~Rigidbody() override;

    std::string TypeName() const override { return "Rigidbody"; }

    float mass() const { return _mass; }
    void SetMass(float mass);  // clamped to at least 1e-4
    float drag() const { return _drag; }
    void SetDrag(float drag);
    float angularDrag() const { return _angularDrag; }
    void SetAngularDrag(float angularDrag);
    bool useGravity() const { return _useGravity; }
    void SetUseGravity(bool useGravity);
    bool isKinematic() const { return _isKinematic; }
    // Becoming dynamic starts from rest: velocities are zeroed.
    void SetIsKinematic(bool isKinematic);
    // Locks rotation on all three axes (contacts and forces no longer turn the body).
    bool freezeRotation() const { return _freezeRotation; }
    void SetFreezeRotation(bool freeze);

    // World-space, metres per second.
    glm::vec3 velocity() const;
    void SetVelocity(glm::vec3 velocity);
    // World-space, radians per second.
    glm::vec3 angularVelocity() const;
    void SetAngularVelocity(glm::vec3 angularVelocity);

    // Forces and accelerations act during the next physics step only: a continuous
    // force is added again every step (from FixedUpdate). Impulses and velocity
    // changes act at once. None of them moves a kinematic body.
    void AddForce(glm::vec3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(glm::vec3 torque, ForceMode mode = ForceMode::Force);

    // A body slower than 0.1 m/s and 0.1 rad/s for two seconds sleeps until something
    // touches, pushes or moves it (or the collider it lies on moves).
    bool IsSleeping() const;
    void WakeUp();

    void OnEnterPlay() override;
    void OnExitPlay() override;
    void OnActiveChanged(bool activeInHierarchy) override;

private:
    friend class PhysicsWorld;
    friend class detail::WorldImpl;
    float _mass = 1.0f;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    bool _useGravity = true;
    bool _isKinematic = false;
    bool _freezeRotation = false;
    // Velocities while the body is not built yet; handed to Bullet when it is.
    glm::vec3 _velocity{0.0f};
    glm::vec3 _angularVelocity{0.0f};
    RunState<WorldSlot<detail::BodyRecord>> _slot;
};

}  // namespace Platform
