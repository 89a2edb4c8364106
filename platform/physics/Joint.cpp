/*
 * Keeps a joint's settings in the component and passes changes on to the physics world while the
 * joint is registered there. The slot's record tells the two states apart: it is null outside a
 * world, and the setters then only store. Changing the connected body or an anchor also clears
 * `configured`, which marks the connected anchor and relative rotation as taken. OnEnterPlay fills
 * the slot, or PhysicsWorld does when it is added later, and OnExitPlay empties it.
 */
#include "platform/physics/Joint.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/detail/WorldImpl.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"

namespace Platform {

Joint::~Joint() {
    if (_slot->record) _slot->world->Impl().RemoveJoint(_slot->record);
}

void Joint::SetConnectedBody(Rigidbody* body) {
    _connectedBody = Ref<Rigidbody>(body);
    if (_slot->record) {
        _slot->record->configured = false;
        _slot->world->Impl().JointChanged(*_slot->record);
    }
}

void Joint::SetAnchor(glm::vec3 anchor) {
    _anchor = anchor;
    if (_slot->record) {
        _slot->record->configured = false;
        _slot->world->Impl().JointChanged(*_slot->record);
    }
}

void Joint::SetConnectedAnchor(glm::vec3 anchor) {
    _connectedAnchor = anchor;
    // While the connected anchor is automatic the value is only stored. Switching automatic off
    // clears `configured`, so the stored value comes into use then.
    if (_slot->record && !_autoConfigureConnectedAnchor) {
        _slot->record->configured = false;
        _slot->world->Impl().JointChanged(*_slot->record);
    }
}

void Joint::SetAutoConfigureConnectedAnchor(bool automatic) {
    _autoConfigureConnectedAnchor = automatic;
    if (_slot->record) {
        _slot->record->configured = false;
        _slot->world->Impl().JointChanged(*_slot->record);
    }
}

void Joint::JointChanged() {
    if (_slot->record) _slot->world->Impl().JointChanged(*_slot->record);
}

void Joint::OnEnterPlay() {
    // A joint that already has a record must not be added a second time.
    if (_slot->record || !Runtime::Exists()) return;
    PhysicsWorld* world = Runtime::Current().FindModule<PhysicsWorld>();
    if (!world) return;
    _slot->world = world;
    _slot->record = world->Impl().AddJoint(*this);
}

void Joint::OnExitPlay() {
    if (!_slot->record) return;
    _slot->world->Impl().RemoveJoint(_slot->record);
    // Cleared so that the destructor does not remove the same record again.
    _slot->record = nullptr;
    _slot->world = nullptr;
}

void Joint::OnActiveChanged(bool activeInHierarchy) {
    if (!_slot->record) return;
    _slot->record->active = activeInHierarchy;
    _slot->world->Impl().JointChanged(*_slot->record);
}

}  // namespace Platform
