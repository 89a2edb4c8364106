#include "platform/physics/Joint.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/detail/WorldImpl.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"

namespace Platform {

Joint::Joint(const Joint& other)
    : Component(other),
      _connectedBody(other._connectedBody),
      _anchor(other._anchor),
      _connectedAnchor(other._connectedAnchor),
      _autoConfigureConnectedAnchor(other._autoConfigureConnectedAnchor),
      _breakForce(other._breakForce) {}

Joint::~Joint() {
    if (_record) _world->Impl().RemoveJoint(_record);
}

void Joint::SetConnectedBody(Rigidbody* body) {
    _connectedBody = Ref<Rigidbody>(body);
    if (_record) {
        _record->configured = false;
        _world->Impl().JointChanged(*_record);
    }
}

void Joint::SetAnchor(glm::vec3 anchor) {
    _anchor = anchor;
    if (_record) {
        _record->configured = false;
        _world->Impl().JointChanged(*_record);
    }
}

void Joint::SetConnectedAnchor(glm::vec3 anchor) {
    _connectedAnchor = anchor;
    if (_record && !_autoConfigureConnectedAnchor) {
        _record->configured = false;
        _world->Impl().JointChanged(*_record);
    }
}

void Joint::SetAutoConfigureConnectedAnchor(bool automatic) {
    _autoConfigureConnectedAnchor = automatic;
    if (_record) {
        _record->configured = false;
        _world->Impl().JointChanged(*_record);
    }
}

void Joint::JointChanged() {
    if (_record) _world->Impl().JointChanged(*_record);
}

void Joint::OnEnterPlay() {
    if (_record || !Runtime::Exists()) return;
    PhysicsWorld* world = Runtime::Current().FindModule<PhysicsWorld>();
    if (!world) return;
    _world = world;
    _record = world->Impl().AddJoint(*this);
}

void Joint::OnExitPlay() {
    if (!_record) return;
    _world->Impl().RemoveJoint(_record);
    _record = nullptr;
    _world = nullptr;
}

void Joint::OnActiveChanged(bool activeInHierarchy) {
    if (!_record) return;
    _record->active = activeInHierarchy;
    _world->Impl().JointChanged(*_record);
}

}  // namespace Platform
