/*
 * Keeps a collider's fields in step with its record in the physics world. The record is made in
 * OnEnterPlay and dropped in OnExitPlay; while it is null the setters just store their value, and
 * OnEnterPlay later registers the collider as it then stands. While it is set, they also tell the
 * world whether the structure or only the queries changed.
 */
#include "platform/physics/Collider.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/WorldImpl.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"

namespace Platform {

Collider::~Collider() {
    // Only reached without OnExitPlay when the world outlives a torn-down object: no
    // callbacks from a half-destroyed collider.
    if (_slot->record) _slot->world->Impl().RemoveCollider(_slot->record, false);
}

void Collider::SetEnabled(bool enabled) {
    if (enabled == _enabled) return;
    _enabled = enabled;
    if (_slot->record) _slot->world->Impl().StructureChanged();
}

void Collider::SetIsTrigger(bool isTrigger) {
    if (isTrigger == _isTrigger) return;
    _isTrigger = isTrigger;
    if (_slot->record) _slot->world->Impl().StructureChanged();
}

void Collider::SetIgnoreRaycast(bool ignore) {
    if (ignore == _ignoreRaycast) return;
    _ignoreRaycast = ignore;
    // This flag concerns ray casts alone, so the structure is not reported as changed.
    if (_slot->record) _slot->world->Impl().QueriesChanged();
}

void Collider::SetCenter(glm::vec3 center) {
    _center = center;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (!_slot->record) return;
    // Marks this record's geometry as changed; enabling the collider or making it a trigger leaves
    // the mark alone.
    _slot->record->reattach = true;
    _slot->world->Impl().StructureChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
    if (!_slot->record) return nullptr;
    for (const Transform* t = &transform(); t; t = t->Parent()) {
        Rigidbody* body = t->gameObject().GetComponent<Rigidbody>();
        // A Rigidbody without a record is passed over, and the search goes on up the parents.
        if (body && detail::WorldImpl::RecordOf(*body)) return body;
    }
    return nullptr;
}

const std::string& Collider::tag() const { return gameObject().tag(); }
bool Collider::CompareTag(std::string_view tag) const { return gameObject().CompareTag(tag); }

Bounds Collider::bounds() const {
    if (!HasGameObject()) return {};
    const Transform& t = transform();
    const detail::ShapeParams shape = detail::ShapeParamsOf(*this, t.LossyScale());
    const glm::mat3 basis = glm::mat3_cast(t.Rotation());
    // The rotation's absolute entries times the half sizes give the half sizes of the enclosing
    // box: (2, 1, 1) turned 90 degrees about Z becomes (1, 2, 1).
    const glm::mat3 absolute(glm::abs(basis[0]), glm::abs(basis[1]), glm::abs(basis[2]));
    Bounds result;
    result.center = t.TransformPoint(_center);
    switch (shape.Kind) {
        case ColliderShape::Box: result.extents = absolute * shape.Dims; break;
        case ColliderShape::Sphere: result.extents = glm::vec3(shape.Dims.x); break;
        case ColliderShape::Capsule: {
            glm::vec3 halfSegment(0.0f);
            // Dims.y is the distance between the cap centres and Dims.x the radius: unrotated
            // along Y, 1 and 0.5 give 0.5 + 0.5 = 1 on Y and 0.5 on X and Z.
            halfSegment[shape.Axis] = shape.Dims.y * 0.5f;
            result.extents = absolute * halfSegment + glm::vec3(shape.Dims.x);
            break;
        }
    }
    return result;
}

void Collider::OnEnterPlay() {
    // A repeated call keeps the first record, and with no runtime or physics world the collider
    // stays unregistered.
    if (_slot->record || !Runtime::Exists()) return;
    PhysicsWorld* world = Runtime::Current().FindModule<PhysicsWorld>();
    if (!world) return;
    _slot->world = world;
    _slot->record = world->Impl().AddCollider(*this);
}

void Collider::OnExitPlay() {
    if (!_slot->record) return;
    _slot->world->Impl().RemoveCollider(_slot->record);
    // Cleared so that the destructor does not remove the collider a second time.
    _slot->record = nullptr;
    _slot->world = nullptr;
}

void Collider::OnActiveChanged(bool activeInHierarchy) {
    if (!_slot->record) return;
    _slot->record->active = activeInHierarchy;
    _slot->world->Impl().StructureChanged();
}

}  // namespace Platform
