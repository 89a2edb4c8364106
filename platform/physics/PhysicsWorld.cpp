/*
 * Fronts the Bullet simulation for the runtime: steps, queries, gravity and counts are handed to
 * the WorldImpl it owns. Components normally register themselves on entering play. The constructor
 * covers those that did so earlier, when there was no world to find, by filling their slots just
 * as their own OnEnterPlay would.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/WorldImpl.h"

namespace Platform {

PhysicsWorld::PhysicsWorld() : _impl(std::make_unique<detail::WorldImpl>()) { AdoptPlayingComponents(); }

// Defined here, where WorldImpl is a complete type, because unique_ptr needs that to delete it.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::AdoptPlayingComponents() {
    // Components that entered play before this module was added join now.
    if (!Runtime::Exists()) return;
    for (const auto& object : Runtime::Current().Objects()) {
        if (!object || !object->IsInPlay()) continue;
        for (const auto& component : object->Components()) {
            // The record check leaves components that are already registered alone, so none gets
            // two records. The branches can be exclusive because a component is a collider, a body
            // or a joint, not two of these.
            if (auto* collider = dynamic_cast<Collider*>(component.get()); collider && !collider->_slot->record) {
                collider->_slot->world = this;
                collider->_slot->record = _impl->AddCollider(*collider);
            } else if (auto* body = dynamic_cast<Rigidbody*>(component.get()); body && !body->_slot->record) {
                body->_slot->world = this;
                body->_slot->record = _impl->AddBody(*body);
            } else if (auto* joint = dynamic_cast<Joint*>(component.get()); joint && !joint->_slot->record) {
                joint->_slot->world = this;
                joint->_slot->record = _impl->AddJoint(*joint);
            }
        }
    }
}

void PhysicsWorld::FixedStep(float fixedDeltaTime) { _impl->Step(fixedDeltaTime); }

bool PhysicsWorld::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit, TriggerQuery triggers) {
    return _impl->Raycast(ray, maxDistance, hit, triggers);
}

glm::vec3 PhysicsWorld::gravity() const { return _impl->Gravity(); }
void PhysicsWorld::SetGravity(glm::vec3 gravity) { _impl->SetGravity(gravity); }
int PhysicsWorld::BodyCount() const { return _impl->BodyCount(); }
int PhysicsWorld::ColliderCount() const { return _impl->ColliderCount(); }
int PhysicsWorld::JointCount() const { return _impl->JointCount(); }
int PhysicsWorld::RayTestCount() const { return _impl->RayTestCount(); }

}  // namespace Platform
