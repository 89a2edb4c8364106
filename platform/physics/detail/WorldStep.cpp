// The physics step (poses in, forces, Bullet, poses out) and ray casts.

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SpringJoint.h"
#include "platform/physics/detail/BulletConvert.h"
#include "platform/physics/detail/WorldImpl.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Transform.h"

namespace Platform::detail {
namespace {

// Tolerance for a compound child's pose relative to its body: the relative pose is
// recomputed from world poses, which carry float noise.
constexpr float ChildPoseTolerance = 1e-5f;

bool Differs(glm::vec3 a, glm::vec3 b, float tolerance) {
    const glm::vec3 d = glm::abs(a - b);
    return d.x > tolerance || d.y > tolerance || d.z > tolerance;
}

// A quaternion and its negative are the same rotation, hence the absolute value of the dot: -1
// counts as equal. The tolerance is on the cosine of half the angle, so 1e-5 corresponds to about
// half a degree.
bool Differs(glm::quat a, glm::quat b, float tolerance) {
    return std::abs(std::abs(glm::dot(a, b)) - 1.0f) > tolerance;
}

// Nearest hit along the ray, skipping what the caller or the colliders exclude.
class NearestHit final : public btCollisionWorld::RayResultCallback {
public:
    explicit NearestHit(bool hitTriggers) : _hitTriggers(hitTriggers) {}

    // Broadphase filter: rejecting an object here spares the exact shape test. Only the tag and
    // the collider's flags decide, since the base class's group and mask check is not called.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const int tag = object->getUserIndex();
        if (tag == BodyTag) return true;  // its shapes are sorted out per hit
        if (tag != TriggerTag && tag != StaticSolidTag) return false;
        const auto* record = static_cast<const ColliderRecord*>(object->getUserPointer());
        if (!record->collider || record->collider->ignoreRaycast()) return false;
        return tag != TriggerTag || _hitTriggers;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        // For a compound shape Bullet reports the child's index in the triangle field; a plain
        // primitive brings no shape info, which becomes -1.
        const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        ColliderRecord* record = WorldImpl::ColliderOf(result.m_collisionObject, child);
        // Returning the old fraction leaves the ray at its length, so an ignored collider does not
        // hide what lies behind it.
        if (!record || !record->collider || record->collider->ignoreRaycast()) return m_closestHitFraction;
        if (result.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        best = record;
        // Bullet may give the normal in the object's own axes; the object's basis then turns it to
        // world space.
        normal = normalInWorldSpace
                     ? result.m_hitNormalLocal
                     : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        return m_closestHitFraction;
    }

    ColliderRecord* best = nullptr;
    btVector3 normal{0, 0, 0};

private:
    bool _hitTriggers;
};

}  // namespace

ColliderRecord* WorldImpl::ColliderOf(const btCollisionObject* object, int childIndex) {
    const int tag = object->getUserIndex();
    if (tag == TriggerTag || tag == StaticSolidTag) return static_cast<ColliderRecord*>(object->getUserPointer());
    if (tag != BodyTag) return nullptr;
    const auto* body = static_cast<const BodyRecord*>(object->getUserPointer());
    // A direct body has no compound, so the child index says nothing and its first solid is the
    // answer.
    if (body->direct) return body->solids.empty() ? nullptr : body->solids[0];
    if (childIndex < 0 || static_cast<std::size_t>(childIndex) >= body->solids.size()) return nullptr;
    return body->solids[static_cast<std::size_t>(childIndex)];
}

void WorldImpl::Step(float dt) {
    // Written as a negation so that NaN is turned away along with zero and negative steps.
    if (!(dt > 0.0f)) return;
    if (dt != _stepLength) {
        // Drag is mapped for a step length; the runtime always uses one.
        _stepLength = dt;
        for (auto& body : _bodies) ApplyBodySettings(*body);
    }
    // Poses come in before forces because springs measure their span on Bullet's poses. Trigger
    // pairs are collected last, once the simulated poses are back in the transforms.
    ReadTransforms(false);
    ApplyForces(dt);
    // With zero substeps Bullet advances once by exactly dt, instead of dividing time into fixed
    // steps of its own.
    _world.stepSimulation(dt, 0);
    ++_worldSerial;  // bodies moved in Bullet: casts read the world again
    CheckBrokenJoints();
    WriteBackPoses();
    CollectTriggerPairs();
}

void WorldImpl::ReadTransforms(bool forQuery) {
    // Runs ahead of the check below because a structure rebuild raises _worldSerial, which the
    // check compares.
    UpdateStructure();
    // The counter tells whether any transform changed; the serial, whether the
    // structure or a step did. A query needs the bounding boxes a query sync keeps.
    const bool current =
        _syncedSerial == _worldSerial && _syncedChanges == Transform::ChangeCount() && (_syncedForQuery || !forQuery);
    if (current) {
        // A ray cast may already have synced a moved static without waking anything. The step then
        // finds the world current, but still owes the wake-up.
        if (!forQuery && _staticMoved) WakeBodiesOnMovedStatics();
        return;
    }
    CheckColliders(forQuery);
    // CheckColliders may have marked colliders for re-attachment; they must sit in their new
    // bodies before poses are synced.
    UpdateStructure();
    SyncPoses(forQuery);
    _syncedSerial = _worldSerial;
    _syncedChanges = Transform::ChangeCount();
    _syncedForQuery = forQuery;
    // Only query syncs need a new stamp. After a step's sync, Step raises _worldSerial, so the
    // next cast syncs again and gets a fresh stamp, leaving older cached answers unmatched.
    if (forQuery) ++_queryStamp;
}

void WorldImpl::CheckColliders(bool forQuery) {
    for (auto& owned : _colliders) {
        ColliderRecord& record = *owned;
        if (!record.participating || !record.collider) continue;
        const Collider& collider = *record.collider;
        // Re-parented anywhere above: the collider may belong to another body now.
        std::size_t depth = 0;
        bool sameChain = true;
        for (const Transform* t = &collider.transform(); t; t = t->Parent(), ++depth) {
            if (depth >= record.chain.size() || record.chain[depth] != t) {
                sameChain = false;
                break;
            }
        }
        // The loop alone misses a chain that lost its top: with three stored ancestors and two
        // now, both entries match and depth ends at 2, not 3.
        if (!sameChain || depth != record.chain.size()) {
            record.reattach = true;
            _structureDirty = true;
            continue;
        }
        // Scaled (a part gliding into place): reshape. Size fields re-attach on their own.
        const glm::vec3 scale = collider.transform().LossyScale();
        if (scale == record.lastScale) continue;
        record.lastScale = scale;
        const ShapeParams params = ShapeParamsOf(collider, scale);
        // A new scale need not change the shape: a sphere going from scale (2, 1, 1) to (2, 1.5,
        // 1) keeps its radius.
        if (params == record.shape.Params()) continue;
        if (record.body && !record.trigger) {
            // Part of a body's shape and mass: the body is rebuilt.
            record.reattach = true;
            _structureDirty = true;
            continue;
        }
        record.shape.Build(params);
        record.object.setCollisionShape(record.shape.Get());
        // Ray tests go through the broadphase's bounding boxes and do not refresh them, so a query
        // has to do it here.
        if (forQuery) _world.updateSingleAabb(&record.object);
    }
}

void WorldImpl::SyncPoses(bool forQuery) {
    for (auto& owned : _colliders) {
        ColliderRecord& record = *owned;
        if (!record.ownInWorld || !record.collider) continue;
        const Transform& transform = record.collider->transform();
        const glm::vec3 position = transform.TransformPoint(record.collider->center());
        const glm::quat rotation = transform.Rotation();
        // Exact comparison: an untouched transform yields the same values again, and any real
        // change, however small, must reach Bullet.
        if (position != record.lastPosition || rotation != record.lastRotation) {
            record.lastPosition = position;
            record.lastRotation = rotation;
            record.object.setWorldTransform(ToBt(position, rotation));
            // Only solids can hold a body up, so a moved trigger wakes nobody.
            if (!record.trigger) {
                record.moved = true;
                _staticMoved = true;
            }
            if (forQuery) _world.updateSingleAabb(&record.object);
        }
    }
    // A query leaves the flag set and the bodies asleep, so that casting a ray does not alter the
    // simulation; the next step wakes them.
    if (_staticMoved && !forQuery) WakeBodiesOnMovedStatics();
    for (BodyRecord* body : _writeOrder) {
        if (!body->inWorld || !body->rigidbody) continue;
        const Transform& transform = body->rigidbody->transform();
        const glm::vec3 position = transform.Position();
        const glm::quat rotation = transform.Rotation();
        btRigidBody& bullet = *body->body;
        bool moved = false;
        if (body->kinematic) {
            // Bullet derives the kinematic velocity from the pose change over the step.
            bullet.setWorldTransform(ToBt(position + rotation * body->offset, rotation));
            moved = forQuery;
        } else if (position != body->writtenPosition || rotation != body->writtenRotation) {
            // Game code moved a dynamic body: teleport it, keeping its velocity.
            const btTransform frame = ToBt(position + rotation * body->offset, rotation);
            bullet.setWorldTransform(frame);
            bullet.setInterpolationWorldTransform(frame);
            bullet.activate(true);
            // Remembering the pose makes this a single teleport; otherwise every later sync would
            // move the body back here.
            body->writtenPosition = position;
            body->writtenRotation = rotation;
            moved = true;
        }
        if (!body->direct) {
            // Child colliders that moved relative to their body (animated parts).
            const glm::quat inverse = glm::conjugate(rotation);
            for (ColliderRecord* solid : body->solids) {
                if (!solid->collider) continue;
                const Transform& own = solid->collider->transform();
                // Working in the body's frame cancels the body's own motion, leaving only what the
                // part did relative to it. The conjugate is a valid inverse because the rotation
                // is of unit length.
                const glm::vec3 local = inverse * (own.TransformPoint(solid->collider->center()) - position);
                const glm::quat localRotation = glm::normalize(inverse * own.Rotation());
                // The stored pose stays as it is on a skip, so small movements add up until they
                // pass the tolerance.
                if (!Differs(local, solid->lastPosition, ChildPoseTolerance) &&
                    !Differs(localRotation, solid->lastRotation, ChildPoseTolerance))
                    continue;
                solid->lastPosition = local;
                solid->lastRotation = localRotation;
                // The last argument has the compound recompute its local bounds, without which a
                // part swung outward could lie outside the box that rays and pairs are tested
                // against.
                body->compound->updateChildTransform(solid->childIndex, ToBt(local, localRotation), true);
                moved = true;
            }
        }
        if (moved && forQuery) _world.updateSingleAabb(&bullet);
    }
}

void WorldImpl::WakeBodiesOnMovedStatics() {
    // Bodies asleep on a static collider that moved (or was moved away) must fall or
    // follow; the contacts of the last step still tell who lay on it.
    _staticMoved = false;
    const int manifolds = _dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* manifold = _dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* objects[2] = {manifold->getBody0(), manifold->getBody1()};
        for (int side = 0; side < 2; ++side) {
            const btCollisionObject* object = objects[side];
            if (object->getUserIndex() != StaticSolidTag) continue;
            // Manifolds outlive the move, so a static already taken away still names the bodies
            // that touched it.
            if (!static_cast<const ColliderRecord*>(object->getUserPointer())->moved) continue;
            btCollisionObject* other = const_cast<btCollisionObject*>(objects[1 - side]);
            if (other->getUserIndex() == BodyTag) other->activate(true);
        }
    }
    // Cleared only after the whole loop: one static may carry several bodies, each with a manifold
    // that needs to see the flag.
    for (auto& record : _colliders) record->moved = false;
}

void WorldImpl::ApplyForces(float dt) {
    const btVector3 zero(0, 0, 0);
    for (auto& body : _bodies) {
        if (body->inWorld && !body->kinematic) {
            // Without a force there is no activation, so an idle body can fall asleep.
            if (!body->pendingForce.fuzzyZero()) {
                body->body->applyCentralForce(body->pendingForce);
                body->body->activate();
            }
            if (!body->pendingTorque.fuzzyZero()) {
                body->body->applyTorque(body->pendingTorque);
                body->body->activate();
            }
        }
        // Cleared even for kinematic bodies and those outside the world, so that a force lasts one
        // step and does not strike later when the body becomes dynamic.
        body->pendingForce = zero;
        body->pendingTorque = zero;
    }
    for (auto& joint : _joints) {
        if (!joint->joint) continue;
        if (joint->springActing) ApplySpring(*joint, dt);
        else if (joint->constraintInWorld) SetBreakThreshold(*joint);
    }
}

void WorldImpl::SetBreakThreshold(JointRecord& record) {
    if (!record.constraint) return;
    const float force = record.joint->breakForce();
    // Bullet compares impulses, not forces: 100 at a step of 0.02 becomes a threshold of 2. An
    // infinite break force maps to Bullet's infinity, and a negative one counts as zero.
    record.constraint->setBreakingImpulseThreshold(std::isfinite(force) ? std::max(force, 0.0f) * _stepLength
                                                                        : SIMD_INFINITY);
}

// A one-dimensional spring between two anchors with slack between the minimum and maximum
// distance. At distance 1.5, maximum 1, spring 10, damper 2 and anchors parting at 0.5, the pull
// is 10 * 0.5 + 2 * 0.5 = 6. The record must belong to a SpringJoint with a built body of its own.
void WorldImpl::ApplySpring(JointRecord& record, float /*dt*/) {
    const auto& spring = static_cast<const SpringJoint&>(*record.joint);
    btRigidBody& a = *record.own->body;
    btRigidBody* b = record.connected ? record.connected->body.get() : nullptr;
    const btVector3 anchorA = a.getWorldTransform() * record.springLocalA;
    // With no connected body the second anchor is already a point in world space.
    const btVector3 anchorB = b ? b->getWorldTransform() * record.springLocalB : record.springLocalB;
    const btVector3 span = anchorB - anchorA;
    const btScalar distance = span.length();
    // Bodies on a spring whose length changes are woken (a sleeping hand follows its
    // moving partner).
    const bool lengthChanged = std::abs(distance - record.springDistance) > 1e-4f;
    // Stored ahead of the early return, so that movement within the slack is not taken for a
    // sudden change later.
    record.springDistance = distance;

    btScalar excess = 0.0f;
    // The sign carries the direction: positive excess draws the anchors together, negative excess
    // pushes them apart.
    if (distance > spring.maxDistance()) excess = distance - spring.maxDistance();
    else if (distance < spring.minDistance()) excess = distance - spring.minDistance();
    // Inside the slack neither spring nor damper acts. Coinciding anchors give no direction, and
    // dividing by their distance would blow up.
    if (excess == 0.0f || distance < 1e-6f) return;
    const btVector3 direction = span / distance;
    // Bullet takes force and velocity points relative to the centre of mass, in world axes.
    const btVector3 armA = anchorA - a.getCenterOfMassPosition();
    const btVector3 velocityA = a.getVelocityInLocalPoint(armA);
    btVector3 velocityB(0, 0, 0);
    btVector3 armB(0, 0, 0);
    if (b) {
        armB = anchorB - b->getCenterOfMassPosition();
        velocityB = b->getVelocityInLocalPoint(armB);
    }
    // Positive while the anchors move apart, so damping adds to the pull then and weakens it as
    // they close.
    const btScalar separating = (velocityB - velocityA).dot(direction);
    const btScalar pull = spring.spring() * excess + spring.damper() * separating;
    const btVector3 force = direction * pull;
    if (!a.isStaticOrKinematicObject()) {
        a.applyForce(force, armA);
        // A spring stretched by a constant amount wakes nobody, which lets a hanging body come to
        // rest.
        if (lengthChanged) a.activate();
    }
    if (b && !b->isStaticOrKinematicObject()) {
        b->applyForce(-force, armB);
        if (lengthChanged) b->activate();
    }
    // The spring's force is known here, so it is compared directly, without the step length that
    // constraint impulses need.
    if (std::abs(pull) > spring.breakForce()) BreakJoint(record);
}

// Bullet's solver disables a constraint whose impulse passed the threshold; that is the sign
// looked for after the step.
void WorldImpl::CheckBrokenJoints() {
    for (auto& joint : _joints)
        if (joint->joint && joint->constraintInWorld && !joint->constraint->isEnabled()) BreakJoint(*joint);
}

void WorldImpl::BreakJoint(JointRecord& record) {
    RemoveConstraint(record);
    Joint& joint = *record.joint;
    // The log entry and the destruction happen once per joint, while the constraint is removed on
    // every call.
    if (*joint._broken) return;
    joint._broken = true;
    EventLog::Instance().Record("physics", "joint broke: " + joint.gameObject().name());
    if (Runtime::Exists()) GameObject::Destroy(joint);
}

// Parents go first because moving a parent carries its children along; a child body's world pose
// written afterwards corrects for that, while the reverse order would drag it off its simulated
// place.
void WorldImpl::WriteBackPoses() {
    for (BodyRecord* body : _writeOrder) {
        if (!body->inWorld || body->kinematic || !body->rigidbody || !body->body->isActive()) continue;
        const btTransform& frame = body->body->getWorldTransform();
        const glm::quat rotation = glm::normalize(ToGlm(frame.getRotation()));
        // Undoes the offset: a frame at (0, 5, 0) with offset (0, 1, 0) and no rotation puts the
        // transform at (0, 4, 0).
        const glm::vec3 position = ToGlm(frame.getOrigin()) - rotation * body->offset;
        Transform& transform = body->rigidbody->transform();
        transform.SetPositionAndRotation(position, rotation);
        // Read back what the transform holds, so that the next step sees no teleport.
        body->writtenPosition = transform.Position();
        body->writtenRotation = transform.Rotation();
    }
}

// On a miss or an unusable ray the result is false and `hit` keeps what the caller had in it.
bool WorldImpl::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit, TriggerQuery triggers) {
    if (!(maxDistance > 0.0f)) return false;
    const float length = glm::length(ray.Direction);
    if (!(length > 1e-8f)) return false;
    const glm::vec3 direction = ray.Direction / length;
    // An unlimited cast may pass infinity, which would give Bullet an end point that is not
    // finite.
    const float reach = std::min(maxDistance, 1e6f);

    ReadTransforms(true);
    if (const CastCache::Entry* cached = _casts.Find(ray, maxDistance, triggers, _queryStamp)) {
        // Misses are cached too, so a repeated ray that finds nothing is answered without another
        // test.
        if (cached->found) hit = cached->hit;
        return cached->found;
    }

    const btVector3 from = ToBt(ray.Origin);
    const btVector3 to = ToBt(ray.Origin + direction * reach);
    NearestHit nearest(triggers == TriggerQuery::Hit);
    _world.rayTest(from, to, nearest);
    ++_rayTests;
    if (!nearest.best) {
        _casts.Store(ray, maxDistance, triggers, _queryStamp, false, RaycastHit{});
        return false;
    }

    Collider& collider = *nearest.best->collider;
    BodyRecord* body = nearest.best->body;
    hit.collider = &collider;
    hit.rigidbody = body ? body->rigidbody : nullptr;
    hit.transform = hit.rigidbody ? &hit.rigidbody->transform() : &collider.transform();
    // The fraction is of the clamped reach, and the direction has unit length: 0.25 of a reach of
    // 40 is a distance of 10.
    hit.distance = nearest.m_closestHitFraction * reach;
    hit.point = ray.Origin + direction * hit.distance;
    const glm::vec3 normal = ToGlm(nearest.normal);
    // A hit without a usable normal gets one facing back along the ray, since normalizing a zero
    // vector would give NaN.
    hit.normal = glm::dot(normal, normal) > 1e-12f ? glm::normalize(normal) : -direction;
    _casts.Store(ray, maxDistance, triggers, _queryStamp, true, hit);
    return true;
}

void WorldImpl::SetGravity(glm::vec3 gravity) {
    _gravity = gravity;
    _world.setGravity(ToBt(gravity));
    // A Bullet body holds a gravity of its own, so the new value has to be applied to the existing
    // bodies as well.
    for (auto& body : _bodies) ApplyBodySettings(*body);
}

int WorldImpl::BodyCount() const {
    return static_cast<int>(std::count_if(_bodies.begin(), _bodies.end(), [](const auto& b) { return b->inWorld; }));
}

// Records that have lost their component are left out, even while they are still in the list.
int WorldImpl::ColliderCount() const {
    return static_cast<int>(std::count_if(_colliders.begin(), _colliders.end(),
                                          [](const auto& c) { return c->participating && c->collider; }));
}

int WorldImpl::JointCount() const {
    return static_cast<int>(std::count_if(_joints.begin(), _joints.end(), [](const auto& j) {
        // Acting springs are counted separately because ApplySpring drives them with forces rather
        // than through a constraint in the world.
        return j->joint && (j->constraintInWorld || j->springActing);
    }));
}

}  // namespace Platform::detail
