/*
 * Holds a body's settings and velocities and carries them over to Bullet. A body passes through
 * three stages: no record, a record without a Bullet body, and a built body. Setters store the
 * value first, so it survives the early stages, and then notify the world or write to Bullet
 * directly. Continuous forces collect in the record until a physics step, while impulses change
 * velocity at once.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/detail/BulletConvert.h"
#include "platform/physics/detail/WorldImpl.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"

namespace Platform {

using detail::ToBt;
using detail::ToGlm;

namespace {

// Null both without a record and while the world has not yet built the Bullet body, so callers
// need a single check.
btRigidBody* Built(detail::BodyRecord* record) { return record ? record->body.get() : nullptr; }

}  // namespace

Rigidbody::~Rigidbody() {
    if (_slot->record) _slot->world->Impl().RemoveBody(_slot->record);
}

void Rigidbody::SetMass(float mass) {
    // Keeps the mass above zero, since AddForce divides an impulse by it.
    _mass = std::max(mass, 1e-4f);
    if (_slot->record) _slot->world->Impl().ApplyBodySettings(*_slot->record);
}

void Rigidbody::SetDrag(float drag) {
    _drag = std::max(drag, 0.0f);
    if (_slot->record) _slot->world->Impl().ApplyBodySettings(*_slot->record);
}

void Rigidbody::SetAngularDrag(float angularDrag) {
    _angularDrag = std::max(angularDrag, 0.0f);
    if (_slot->record) _slot->world->Impl().ApplyBodySettings(*_slot->record);
}

void Rigidbody::SetUseGravity(bool useGravity) {
    _useGravity = useGravity;
    if (!_slot->record) return;
    _slot->world->Impl().ApplyBodySettings(*_slot->record);
    // Bullet does not apply gravity to a sleeping body, so one that fell asleep with gravity off
    // would keep hanging in the air when it is switched on.
    if (btRigidBody* body = Built(_slot->record)) body->activate();
}

void Rigidbody::SetIsKinematic(bool isKinematic) {
    // Without this return, setting false on a body that is already dynamic would stop it in
    // mid-motion.
    if (isKinematic == _isKinematic) return;
    _isKinematic = isKinematic;
    if (!isKinematic) {
        _velocity = glm::vec3(0.0f);
        _angularVelocity = glm::vec3(0.0f);
        // The stored velocities and Bullet's are both zeroed, because velocity() reads Bullet's
        // once the body is built.
        if (btRigidBody* body = Built(_slot->record)) {
            body->setLinearVelocity(btVector3(0, 0, 0));
            body->setAngularVelocity(btVector3(0, 0, 0));
        }
    }
    if (_slot->record) _slot->world->Impl().BodyChanged(*_slot->record);
}

void Rigidbody::SetFreezeRotation(bool freeze) {
    _freezeRotation = freeze;
    if (freeze) _angularVelocity = glm::vec3(0.0f);
    if (_slot->record) _slot->world->Impl().ApplyBodySettings(*_slot->record);
}

glm::vec3 Rigidbody::velocity() const {
    const btRigidBody* body = Built(_slot->record);
    // Steps change the velocity inside Bullet, so the stored copy is used only until the body is
    // built.
    return body ? ToGlm(body->getLinearVelocity()) : _velocity;
}

void Rigidbody::SetVelocity(glm::vec3 velocity) {
    _velocity = velocity;
    if (btRigidBody* body = Built(_slot->record)) {
        body->setLinearVelocity(ToBt(velocity));
        // Setting a velocity does not wake a body in Bullet; a sleeping one would stay where it
        // is.
        body->activate();
    }
}

glm::vec3 Rigidbody::angularVelocity() const {
    const btRigidBody* body = Built(_slot->record);
    return body ? ToGlm(body->getAngularVelocity()) : _angularVelocity;
}

void Rigidbody::SetAngularVelocity(glm::vec3 angularVelocity) {
    _angularVelocity = _freezeRotation ? glm::vec3(0.0f) : angularVelocity;
    if (btRigidBody* body = Built(_slot->record)) {
        // Passes the stored value rather than the argument, so a frozen body gets zero.
        body->setAngularVelocity(ToBt(_angularVelocity));
        body->activate();
    }
}

void Rigidbody::AddForce(glm::vec3 force, ForceMode mode) {
    if (_isKinematic) return;
    switch (mode) {
        case ForceMode::Force:
        case ForceMode::Acceleration:
            // Adds up over several calls before a step. Acceleration is turned into force first: 3
            // m/s² on a mass of 2 adds 6 N. Without a record the force is dropped.
            if (_slot->record) _slot->record->pendingForce += ToBt(mode == ForceMode::Force ? force : force * _mass);
            break;
        case ForceMode::Impulse:
        case ForceMode::VelocityChange: {
            // An impulse of 6 on a mass of 2 changes velocity by 3. This goes through SetVelocity,
            // so it also works before the body is built.
            const glm::vec3 change = mode == ForceMode::Impulse ? force / _mass : force;
            SetVelocity(velocity() + change);
            break;
        }
    }
}

void Rigidbody::AddTorque(glm::vec3 torque, ForceMode mode) {
    if (_isKinematic || _freezeRotation) return;
    btRigidBody* body = Built(_slot->record);
    switch (mode) {
        case ForceMode::Force:
            if (_slot->record) _slot->record->pendingTorque += ToBt(torque);
            break;
        case ForceMode::Acceleration:
            // Torque that gives this angular acceleration: the inertia tensor times it.
            if (_slot->record && body) {
                // Bullet keeps the inverse inertia as a diagonal in the body's own axes, so the
                // vector is rotated into them, divided by it and rotated back. With an inverse of
                // 0.5, an acceleration of 3 needs a torque of 6. An inverse of 0 means the axis
                // cannot turn, and it gets no torque instead of a division by zero.
                const btVector3 inverse = body->getInvInertiaDiagLocal();
                const btMatrix3x3& basis = body->getWorldTransform().getBasis();
                btVector3 local = basis.transpose() * ToBt(torque);
                for (int axis = 0; axis < 3; ++axis)
                    local[axis] = inverse[axis] > 0.0f ? local[axis] / inverse[axis] : 0.0f;
                _slot->record->pendingTorque += basis * local;
            }
            break;
        case ForceMode::Impulse:
            // Needs the built body for its inertia; before that the impulse is dropped. The stored
            // copy is then refreshed from Bullet's result.
            if (body) {
                body->applyTorqueImpulse(ToBt(torque));
                body->activate();
                _angularVelocity = ToGlm(body->getAngularVelocity());
            }
            break;
        case ForceMode::VelocityChange: SetAngularVelocity(angularVelocity() + torque); break;
    }
}

bool Rigidbody::IsSleeping() const {
    const btRigidBody* body = Built(_slot->record);
    // A body outside the Bullet world counts as not sleeping, whatever its activation state.
    return body && _slot->record->inWorld && !body->isActive();
}

void Rigidbody::WakeUp() {
    // The argument forces activation, which Bullet otherwise skips for static and kinematic
    // objects.
    if (btRigidBody* body = Built(_slot->record)) body->activate(true);
}

void Rigidbody::OnEnterPlay() {
    if (_slot->record || !Runtime::Exists()) return;
    PhysicsWorld* world = Runtime::Current().FindModule<PhysicsWorld>();
    if (!world) return;
    _slot->world = world;
    _slot->record = world->Impl().AddBody(*this);
}

void Rigidbody::OnExitPlay() {
    if (!_slot->record) return;
    _slot->world->Impl().RemoveBody(_slot->record);
    // Emptying the slot keeps the destructor from removing the record again and lets a later
    // OnEnterPlay register the body anew.
    _slot->record = nullptr;
    _slot->world = nullptr;
}

void Rigidbody::OnActiveChanged(bool activeInHierarchy) {
    if (!_slot->record) return;
    _slot->record->active = activeInHierarchy;
    _slot->world->Impl().BodyChanged(*_slot->record);
}

}  // namespace Platform
