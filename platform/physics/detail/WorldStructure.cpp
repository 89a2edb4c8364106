// The world's structure: which collider belongs to which body, what is in the
// Bullet world, and the joints between bodies. Rebuilt only when something changed.

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/BulletConvert.h"
#include "platform/physics/detail/WorldImpl.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace Platform::detail {
namespace {

// Below these speeds for two seconds a body sleeps.
constexpr float SleepLinearSpeed = 0.1f;
constexpr float SleepAngularSpeed = 0.1f;

// Both sides of a pair must accept each other, so clearing these two group bits stops static and
// kinematic objects from pairing among themselves.
constexpr int StaticMask =
    btBroadphaseProxy::AllFilter ^ (btBroadphaseProxy::StaticFilter | btBroadphaseProxy::KinematicFilter);

// A root has depth 0 and its child depth 1. UpdateStructure sorts the write order by this number.
int Depth(const Transform& transform) {
    int depth = 0;
    for (const Transform* t = transform.Parent(); t; t = t->Parent()) ++depth;
    return depth;
}

// The chain runs from the collider's own transform up to the root, in that order. It is rebuilt
// from scratch, so a changed parent leaves no stale entries.
void RefreshChain(ColliderRecord& record) {
    record.chain.clear();
    for (const Transform* t = &record.collider->transform(); t; t = t->Parent()) record.chain.push_back(t);
}

// Orthonormal frame whose X is the twist axis and Y the swing axis.
glm::quat CharacterBasis(const CharacterJoint& joint) {
    glm::vec3 x = joint.axis();
    // A zero axis cannot be normalized and would turn the whole frame into NaN, so it falls back
    // to X.
    if (glm::dot(x, x) < 1e-12f) x = {1, 0, 0};
    x = glm::normalize(x);
    glm::vec3 y = joint.swingAxis() - x * glm::dot(x, joint.swingAxis());
    // The swing axis has lost its part along x, so a parallel or zero one leaves nothing. The
    // fallback is whichever of world Y or X is not close to x. For axis (0,1,0) and the same swing
    // axis, |x.y| is 1, so y becomes (1,0,0) and z becomes (0,0,-1).
    if (glm::dot(y, y) < 1e-12f) y = std::abs(x.y) < 0.9f ? glm::vec3(0, 1, 0) - x * x.y : glm::vec3(1, 0, 0) - x * x.x;
    y = glm::normalize(y);
    const glm::vec3 z = glm::cross(x, y);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

// The sign is dropped and the range is held to 0.5 to 180 degrees: -20 gives about 0.349 rad, and
// 0 still leaves half a degree of play.
btScalar LimitRadians(float degrees) { return glm::radians(std::clamp(std::abs(degrees), 0.5f, 180.0f)); }

}  // namespace

btDefaultCollisionConstructionInfo WorldImpl::Configuration() {
    btDefaultCollisionConstructionInfo info;
    // Bullet's pool hands out algorithms of its own sizes; ours must fit, or each
    // new pair would take memory from the heap.
    info.m_customCollisionAlgorithmMaxElementSize = static_cast<int>(sizeof(TriggerBoxBox));
    // Bullet sizes both pools for 4096 pairs (4.4 MB a world); our fullest scene
    // holds fewer than 100 touching pairs. Pairs beyond a pool still work: Bullet
    // then takes their memory from the heap.
    info.m_defaultMaxPersistentManifoldPoolSize = PairPoolSize;
    info.m_defaultMaxCollisionAlgorithmPoolSize = PairPoolSize;
    return info;
}

WorldImpl::WorldImpl() {
    // Replaces Bullet's own algorithm for pairs of boxes. The dispatcher keeps the pointer, so
    // _boxBox must outlive its use there.
    _dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &_boxBox);
    _world.setGravity(ToBt(_gravity));
    _colliders.reserve(256);
    _bodies.reserve(128);
    _joints.reserve(32);
    _writeOrder.reserve(128);
    _pairs.reserve(256);
    _found.reserve(256);
    _merged.reserve(256);
    _events.reserve(256);
    _receivers.reserve(64);
}

WorldImpl::~WorldImpl() {
    // Everything leaves the Bullet world before the records that own the objects go,
    // and components forget the world.
    for (auto& joint : _joints) {
        // Constraints go before the bodies because they hold references to them.
        RemoveConstraint(*joint);
        // A component that was removed earlier has already cleared this pointer, and its slot must
        // not be touched.
        if (joint->joint) {
            joint->joint->_slot->record = nullptr;
            joint->joint->_slot->world = nullptr;
        }
    }
    for (auto& body : _bodies) {
        if (body->inWorld) _world.removeRigidBody(body->body.get());
        body->inWorld = false;
        if (body->rigidbody) {
            body->rigidbody->_slot->record = nullptr;
            body->rigidbody->_slot->world = nullptr;
        }
    }
    for (auto& collider : _colliders) {
        if (collider->ownInWorld) _world.removeCollisionObject(&collider->object);
        collider->ownInWorld = false;
        if (collider->collider) {
            collider->collider->_slot->record = nullptr;
            collider->collider->_slot->world = nullptr;
        }
    }
}

// Gives null once the world has been destroyed, because the destructor clears the slot.
BodyRecord* WorldImpl::RecordOf(const Rigidbody& body) { return body._slot->record; }

// Nothing enters Bullet here: the dirty flag makes the next UpdateStructure attach the collider.
// The returned pointer survives growth of _colliders, since the vector holds owning pointers and
// not the records, and it stays valid until FreeGoneRecords drops the record.
ColliderRecord* WorldImpl::AddCollider(Collider& collider) {
    auto record = std::make_unique<ColliderRecord>();
    record->collider = &collider;
    // Colliders, bodies and joints draw from one counter, so a serial is unique across the three
    // kinds and a later record has a larger one.
    record->serial = _nextSerial++;
    record->active = collider.gameObject().ActiveInHierarchy();
    ColliderRecord* raw = record.get();
    _colliders.push_back(std::move(record));
    _structureDirty = true;
    return raw;
}

void WorldImpl::RemoveCollider(ColliderRecord* record, bool deliverExits) {
    // Owed exits go out now, while the collider still exists.
    EndPairsOf(*record, deliverExits);
    // This must follow EndPairsOf, as Deliver returns at once for a null collider. The record
    // itself stays, because Bullet, a body's lists and running events may still point at it.
    // UpdateStructure detaches it and FreeGoneRecords frees it.
    record->collider = nullptr;
    _hasGone = true;
    _structureDirty = true;
}

BodyRecord* WorldImpl::AddBody(Rigidbody& body) {
    auto record = std::make_unique<BodyRecord>();
    record->rigidbody = &body;
    record->serial = _nextSerial++;
    record->active = body.gameObject().ActiveInHierarchy();
    BodyRecord* raw = record.get();
    _bodies.push_back(std::move(record));
    // Colliders below may now belong to this body.
    _structureDirty = true;
    return raw;
}

// Marks the record and leaves the Bullet work to UpdateStructure. There, FindOwner passes over a
// record without a component, so the colliders below move to a body further up or become static,
// and RebuildBody takes the old body out of the world.
void WorldImpl::RemoveBody(BodyRecord* record) {
    record->rigidbody = nullptr;
    record->dirty = true;
    _hasGone = true;
    _structureDirty = true;
}

JointRecord* WorldImpl::AddJoint(Joint& joint) {
    auto record = std::make_unique<JointRecord>();
    record->joint = &joint;
    record->serial = _nextSerial++;
    record->active = joint.gameObject().ActiveInHierarchy();
    JointRecord* raw = record.get();
    _joints.push_back(std::move(record));
    _structureDirty = true;
    return raw;
}

// The constraint stays in the world until the next UpdateStructure, which removes it before the
// record is freed.
void WorldImpl::RemoveJoint(JointRecord* record) {
    record->joint = nullptr;
    record->dirty = true;
    _hasGone = true;
    _structureDirty = true;
}

// The nearest Rigidbody wins, starting with the collider's own object. One whose record is already
// marked as gone is passed over and the search goes on upwards. Null means that the collider
// stands alone as a static object.
BodyRecord* WorldImpl::FindOwner(const Collider& collider) const {
    for (const Transform* t = &collider.transform(); t; t = t->Parent()) {
        Rigidbody* body = t->gameObject().GetComponent<Rigidbody>();
        if (body && body->_slot->record && body->_slot->record->rigidbody) return body->_slot->record;
    }
    return nullptr;
}

void WorldImpl::UpdateStructure() {
    if (!_structureDirty) return;
    // Cleared before the work starts, since the end of this method may set it again.
    _structureDirty = false;
    ++_worldSerial;

    for (auto& body : _bodies) {
        const bool wanted = body->rigidbody && body->active;
        // A body that was switched on or off needs a rebuild even if none of its colliders
        // changed.
        if (wanted != body->inWorld) body->dirty = true;
    }

    for (auto& owned : _colliders) {
        ColliderRecord& record = *owned;
        const bool wanted = record.collider && record.active && record.collider->enabled();
        BodyRecord* owner = wanted ? FindOwner(*record.collider) : nullptr;
        const bool trigger = wanted && record.collider->isTrigger();
        // An unchanged collider is left alone, which also spares its body a rebuild. The reattach
        // flag forces the work when these four values look the same.
        if (!record.reattach && wanted == record.participating && owner == record.body && trigger == record.trigger)
            continue;
        // Detach must see the old owner: it leaves that body's lists and marks it dirty. Attach
        // then marks the new owner, so a collider that moves from one body to another gets both
        // rebuilt.
        Detach(record);
        record.reattach = false;
        record.participating = wanted;
        record.trigger = trigger;
        record.body = owner;
        if (wanted) Attach(record);
    }

    // Joints on bodies about to be rebuilt leave the world first: their constraints
    // point at those bodies.
    for (auto& joint : _joints) {
        // This has to come after the collider pass, which marks bodies dirty, and before
        // RebuildBody, which clears the mark.
        const bool bodyChanged = (joint->own && joint->own->dirty) || (joint->connected && joint->connected->dirty);
        if (!joint->joint || bodyChanged) joint->dirty = true;
        if (joint->dirty) RemoveConstraint(*joint);
    }
    for (auto& body : _bodies)
        if (body->dirty) RebuildBody(*body);
    // Joints come after bodies because UpdateJoint asks whether a body is in the world and the
    // joint frames use the offset that RebuildBody sets.
    for (auto& joint : _joints)
        if (joint->joint) UpdateJoint(*joint);

    // Parents write their pose back before their children do.
    _writeOrder.clear();
    for (auto& body : _bodies) {
        if (!body->inWorld) continue;
        // A body still in the world has its component, since RemoveBody marks its record dirty and
        // the rebuild above took it out.
        body->depth = Depth(body->rigidbody->transform());
        _writeOrder.push_back(body.get());
    }
    // Serials break ties to keep the order repeatable. Depth 0 with serial 7 comes before depth 1
    // with serial 3.
    std::sort(_writeOrder.begin(), _writeOrder.end(), [](const BodyRecord* a, const BodyRecord* b) {
        return a->depth != b->depth ? a->depth < b->depth : a->serial < b->serial;
    });

    if (_hasGone) {
        // During a dispatch, events and deliveries on the stack still hold raw pointers to
        // records.
        if (_dispatchDepth == 0) FreeGoneRecords();
        else _structureDirty = true;  // try again once the callbacks are over
    }
}

void WorldImpl::Attach(ColliderRecord& record) {
    Collider& collider = *record.collider;
    record.lastScale = collider.transform().LossyScale();
    // The scale goes into the shape here, so a later change of scale needs a new attach. The shape
    // must be built before AddOwnObject, which hands it to Bullet.
    record.shape.Build(ShapeParamsOf(collider, record.lastScale));
    // Three cases: a solid without a body becomes a static object, a solid on a body lives only
    // inside that body's shape, and a trigger has its own object whether or not it has a body.
    if (record.trigger || !record.body) AddOwnObject(record);
    if (record.body) {
        (record.trigger ? record.body->triggers : record.body->solids).push_back(&record);
        record.body->dirty = true;
    }
    RefreshChain(record);
}

// Undoes Attach and can run on a record that was not attached. The old body is marked dirty
// because its shape may still contain this collider.
void WorldImpl::Detach(ColliderRecord& record) {
    if (record.ownInWorld) {
        _world.removeCollisionObject(&record.object);
        record.ownInWorld = false;
    }
    if (record.body) {
        std::erase(record.body->solids, &record);
        std::erase(record.body->triggers, &record);
        record.body->dirty = true;
    }
    record.body = nullptr;
    record.childIndex = -1;
    record.participating = false;
}

void WorldImpl::AddOwnObject(ColliderRecord& record) {
    btCollisionObject& object = record.object;
    object.setCollisionShape(record.shape.Get());
    object.setUserPointer(&record);
    // The tag tells what the user pointer refers to: a ColliderRecord for the two tags used here,
    // a BodyRecord for BodyTag. Both must be set together.
    object.setUserIndex(record.trigger ? TriggerTag : StaticSolidTag);
    object.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                             (record.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    const Collider& collider = *record.collider;
    const Transform& transform = collider.transform();
    // For an object of its own these are world poses. For a solid in a compound, RebuildBody
    // stores poses relative to the body in the same fields.
    record.lastPosition = transform.TransformPoint(collider.center());
    record.lastRotation = transform.Rotation();
    const btTransform pose = ToBt(record.lastPosition, record.lastRotation);
    // Shape and pose must be in place before the object is added, since Bullet computes its
    // bounding box from them at that moment.
    object.setWorldTransform(pose);
    object.setInterpolationWorldTransform(pose);
    if (record.trigger) _world.addCollisionObject(&object, TriggerFilter, btBroadphaseProxy::AllFilter);
    else _world.addCollisionObject(&object, btBroadphaseProxy::StaticFilter, StaticMask);
    // Triggers stay awake so that they keep seeing bodies that sleep inside them.
    object.forceActivationState(record.trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    record.moved = false;
    record.ownInWorld = true;
}

// Does nothing for a body outside the world, so RebuildBody can call it without asking first.
void WorldImpl::RemoveBodyFromWorld(BodyRecord& record) {
    if (!record.inWorld) return;
    // Velocities outlive a rebuild.
    if (record.rigidbody) {
        // RebuildBody reads these fields back when it sets the velocities of the new setup.
        record.rigidbody->_velocity = ToGlm(record.body->getLinearVelocity());
        record.rigidbody->_angularVelocity = ToGlm(record.body->getAngularVelocity());
    }
    _world.removeRigidBody(record.body.get());
    record.inWorld = false;
}

void WorldImpl::RebuildBody(BodyRecord& record) {
    // The body leaves and enters again because its filter group is fixed on adding, and leaving
    // drops the cached pairs that belong to the old shape.
    RemoveBodyFromWorld(record);
    record.dirty = false;
    // The compound points at its colliders' shapes, which may be about to go.
    if (record.compound)
        while (record.compound->getNumChildShapes() > 0)
            record.compound->removeChildShapeByIndex(record.compound->getNumChildShapes() - 1);
    // A gone or inactive body ends here: out of the world, with an empty compound and no longer
    // dirty.
    if (!record.rigidbody || !record.active) return;
    Rigidbody& rigidbody = *record.rigidbody;
    const Transform& transform = rigidbody.transform();

    if (!record.body) {
        record.compound = std::make_unique<btCompoundShape>(true, 0);
        // The mass of 1 is a placeholder that ApplyBodySettings replaces below. There is no motion
        // state, so poses are set on the body directly.
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, record.compound.get());
        record.body = std::make_unique<btRigidBody>(info);
        record.body->setUserPointer(&record);
        record.body->setUserIndex(BodyTag);
        // Bullet's default (0.8 m/s) puts slowly settling bodies to sleep mid-swing.
        record.body->setSleepingThresholds(SleepLinearSpeed, SleepAngularSpeed);
    }
    // Attach appends in the order of changes. Sorting by serial gives the same child order, and so
    // the same child indices, whatever that history was.
    auto bySerial = [](const ColliderRecord* a, const ColliderRecord* b) { return a->serial < b->serial; };
    std::sort(record.solids.begin(), record.solids.end(), bySerial);
    std::sort(record.triggers.begin(), record.triggers.end(), bySerial);
    btCompoundShape& compound = *record.compound;

    const glm::vec3 position = transform.Position();
    const glm::quat rotation = transform.Rotation();
    // A lone solid on the body's own transform needs no compound. Its shape is used as it is, and
    // the body's frame moves to the collider's centre instead.
    record.direct = record.solids.size() == 1 && &record.solids[0]->collider->transform() == &transform;
    if (record.direct) {
        ColliderRecord& solid = *record.solids[0];
        solid.childIndex = 0;
        // With centre (0,1,0) and scale 2 the offset is (0,2,0). A transform at (5,0,0) without
        // rotation then puts the Bullet body at (5,2,0).
        record.offset = solid.collider->center() * transform.LossyScale();
        record.body->setCollisionShape(solid.shape.Get());
    } else {
        record.offset = glm::vec3(0.0f);
        const glm::quat inverse = glm::conjugate(rotation);
        for (std::size_t i = 0; i < record.solids.size(); ++i) {
            ColliderRecord& solid = *record.solids[i];
            const Transform& own = solid.collider->transform();
            solid.childIndex = static_cast<int>(i);
            // The world centre is expressed in the body's frame: a body at (1,0,0) without
            // rotation and a centre at (1,2,0) give (0,2,0). Scale has no place here, as the shape
            // already contains it.
            solid.lastPosition = inverse * (own.TransformPoint(solid.collider->center()) - position);
            solid.lastRotation = glm::normalize(inverse * own.Rotation());
            compound.addChildShape(ToBt(solid.lastPosition, solid.lastRotation), solid.shape.Get());
        }
        record.body->setCollisionShape(&compound);
    }

    // Must be set before ApplyBodySettings, which reads this copy, and before the filter group is
    // chosen below.
    record.kinematic = rigidbody.isKinematic();
    ApplyBodySettings(record);
    const btTransform frame = ToBt(position + rotation * record.offset, rotation);
    record.body->setWorldTransform(frame);
    record.body->setInterpolationWorldTransform(frame);
    const btVector3 zero(0, 0, 0);
    // A kinematic body starts at rest. Frozen rotation likewise discards the stored spin.
    record.body->setLinearVelocity(record.kinematic ? zero : ToBt(rigidbody._velocity));
    record.body->setAngularVelocity(record.kinematic || rigidbody.freezeRotation() ? zero
                                                                                   : ToBt(rigidbody._angularVelocity));
    record.body->setInterpolationLinearVelocity(record.body->getLinearVelocity());
    record.body->setInterpolationAngularVelocity(record.body->getAngularVelocity());
    // This is the transform's pose, without the offset, so it can differ from the frame given to
    // Bullet.
    record.writtenPosition = position;
    record.writtenRotation = rotation;

    if (record.kinematic) _world.addRigidBody(record.body.get(), btBroadphaseProxy::KinematicFilter, StaticMask);
    else _world.addRigidBody(record.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    // This comes after adding because Bullet puts a body of zero mass to sleep when it is added.
    // The forced call is needed because the plain setter ignores changes once deactivation is
    // disabled, which would keep a formerly kinematic body awake for good.
    record.body->forceActivationState(record.kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    record.body->setDeactivationTime(0);
    record.inWorld = true;
}

// Goes by record.kinematic and not by the component, so that the flags agree with the filter group
// chosen at the last rebuild.
void WorldImpl::ApplyBodySettings(BodyRecord& record) {
    if (!record.body || !record.rigidbody) return;
    const Rigidbody& rigidbody = *record.rigidbody;
    btRigidBody& body = *record.body;
    if (record.kinematic) {
        body.setMassProps(0.0f, btVector3(0, 0, 0));
        body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
        // Bullet treats zero mass as static, so a dynamic body gets at least this much.
        const btScalar mass = std::max(rigidbody.mass(), 1e-4f);
        // Inertia comes from the first source that fits: the lone shape, the filled compound, the
        // first trigger, or a ball. For the ball, 2/5 m r² with r = 0.5 is 0.1 m, so mass 2 gives
        // 0.2 on each axis.
        btVector3 inertia(0, 0, 0);
        if (record.direct) record.solids[0]->shape.Get()->calculateLocalInertia(mass, inertia);
        else if (record.compound->getNumChildShapes() > 0) record.compound->calculateLocalInertia(mass, inertia);
        else if (!record.triggers.empty() && record.triggers[0]->shape.Get())
            record.triggers[0]->shape.Get()->calculateLocalInertia(mass, inertia);  // a body of triggers only
        else inertia = btVector3(1, 1, 1) * (0.1f * mass);                          // a ball of radius 0.5
        body.setMassProps(mass, inertia);
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    body.updateInertiaTensor();
    // Damping depends on the step length, so a new step length calls for these settings to be
    // applied again.
    body.setDamping(DampingFor(rigidbody.drag(), _stepLength), DampingFor(rigidbody.angularDrag(), _stepLength));
    // Without this flag, adding the body to the world would overwrite its own gravity with the
    // world's, and useGravity would have no effect.
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(rigidbody.useGravity() ? ToBt(_gravity) : btVector3(0, 0, 0));
    // A zero factor stops torques from turning the body but leaves existing spin, which the next
    // line clears.
    body.setAngularFactor(rigidbody.freezeRotation() ? 0.0f : 1.0f);
    if (rigidbody.freezeRotation()) body.setAngularVelocity(btVector3(0, 0, 0));
}

float WorldImpl::DampingFor(float drag, float dt) {
    // Bullet scales velocity by (1 - d)^dt each step; this d makes that 1 / (1 + drag dt).
    if (!(drag > 0.0f) || !(dt > 0.0f)) return 0.0f;
    // Drag 1 at a step of 0.02 gives 1 - 1.02^-50, about 0.63. Over one step Bullet then scales
    // velocity by 0.37^0.02, about 0.98, which is 1 / 1.02.
    return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
}

void WorldImpl::RemoveConstraint(JointRecord& record) {
    // The world must let go of the constraint before the reset below destroys it. A spring has no
    // constraint object and is stopped by its flag alone.
    if (record.constraint && record.constraintInWorld) _world.removeConstraint(record.constraint.get());
    record.constraintInWorld = false;
    record.constraint.reset();
    record.springActing = false;
}

void WorldImpl::UpdateJoint(JointRecord& record) {
    Joint& joint = *record.joint;
    Rigidbody* ownBody = joint.gameObject().GetComponent<Rigidbody>();
    BodyRecord* own = ownBody ? ownBody->_slot->record : nullptr;
    if (own && !own->inWorld) own = nullptr;
    Rigidbody* connectedBody = joint.connectedBody();
    const ObjectId connectedId = connectedBody ? connectedBody->Id() : ObjectId{};
    BodyRecord* connected = connectedBody ? connectedBody->_slot->record : nullptr;
    // A partner outside the world, or the joint's own body, counts as no usable partner. As
    // connectedBody is still set, the check for ready below then fails and the joint is not tied
    // to the world by mistake.
    if (connected && (!connected->inWorld || connected == own)) connected = nullptr;
    if (!ownBody && record.active && !record.warnedNoBody) {
        record.warnedNoBody = true;
        Log::Warning(joint.TypeName() + " on '" + joint.gameObject().name() + "' has no Rigidbody and does nothing");
    }

    if (connectedId != record.connectedId) {
        // A new partner (or none, once it is destroyed): connect from the poses of now.
        record.connectedId = connectedId;
        record.configured = false;
        record.dirty = true;
    }
    // A partner that merely leaves the world keeps its id, so the anchors survive and the joint
    // returns with its former rest pose.
    if (own != record.own || connected != record.connected) record.dirty = true;
    if (!record.dirty) return;
    RemoveConstraint(record);
    record.own = own;
    record.connected = connected;
    record.dirty = false;
    // No partner at all is fine and ties the body to the world. If something is lacking, the joint
    // waits without a constraint until it is marked dirty again or its bodies change.
    const bool ready = record.active && own && (!connectedBody || connected) && !*joint._broken;
    if (ready) BuildJoint(record);
}

// Needs record.own to be set and in the world, which UpdateJoint has checked.
void WorldImpl::BuildJoint(JointRecord& record) {
    Joint& joint = *record.joint;
    const Transform& ownTransform = joint.transform();
    Rigidbody* connectedBody = joint.connectedBody();
    const Transform* connectedTransform = connectedBody ? &connectedBody->transform() : nullptr;
    const glm::vec3 worldAnchor = ownTransform.TransformPoint(joint.anchor());
    const glm::quat ownRotation = ownTransform.Rotation();

    if (!record.configured) {
        // The anchor is kept in the partner's local space, or in world space without one. A world
        // anchor at (0,1,0) and an unscaled, unrotated partner at (3,0,0) give (-3,1,0). The
        // result is also written back to the component.
        if (joint.autoConfigureConnectedAnchor()) {
            record.connectedAnchor =
                connectedTransform ? connectedTransform->InverseTransformPoint(worldAnchor) : worldAnchor;
            joint._connectedAnchor = record.connectedAnchor;
        } else {
            record.connectedAnchor = joint.connectedAnchor();
        }
        record.connectedRotation = connectedTransform
                                       ? glm::normalize(glm::conjugate(connectedTransform->Rotation()) * ownRotation)
                                       : ownRotation;
        // Later rebuilds reuse these values. Measuring again would make the current bend of a
        // joint its new rest pose, and its limits would drift.
        record.configured = true;
    }

    const glm::quat basis = joint.Kind() == JointKind::Character
                                ? CharacterBasis(static_cast<const CharacterJoint&>(joint))
                                : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    glm::vec3 connectedAnchor = record.connectedAnchor;
    glm::quat connectedRotation = record.connectedRotation;
    if (connectedTransform) {
        connectedAnchor = connectedTransform->TransformPoint(record.connectedAnchor);
        connectedRotation = connectedTransform->Rotation() * record.connectedRotation;
    }
    // Frame A follows the body's present pose, while frame B below comes from the stored rest
    // pose. They coincide when the joint is first configured; after that, their difference shows
    // how far it has moved.
    const btTransform frameA =
        BodyFrame(*record.own).inverse() * ToBt(worldAnchor, glm::normalize(ownRotation * basis));
    btTransform frameB = ToBt(connectedAnchor, glm::normalize(connectedRotation * basis));
    // Without a partner the frame stays in world space, which suits the fixed body because that
    // one sits at the origin.
    if (record.connected) frameB = BodyFrame(*record.connected).inverse() * frameB;

    btRigidBody& bodyA = *record.own->body;
    btRigidBody& bodyB = record.connected ? *record.connected->body : btTypedConstraint::getFixedBody();
    switch (joint.Kind()) {
        case JointKind::Spring:
            // A spring gets no Bullet constraint: its two anchors are stored and the method
            // returns before the break threshold and the world are involved.
            record.springLocalA = frameA.getOrigin();
            record.springLocalB = frameB.getOrigin();
            record.springDistance = -1.0f;
            record.springActing = true;
            return;
        case JointKind::Fixed:
            record.constraint = std::make_unique<btFixedConstraint>(bodyA, bodyB, frameA, frameB);
            break;
        case JointKind::Character: {
            const auto& character = static_cast<const CharacterJoint&>(joint);
            auto coneTwist = std::make_unique<btConeTwistConstraint>(bodyA, bodyB, frameA, frameB);
            // Indices 3, 4 and 5 stand for rotation about the frame's X, Y and Z, which
            // CharacterBasis lays along the twist axis, the swing axis and their cross product.
            coneTwist->setLimit(3, LimitRadians(character.twistLimit()));
            coneTwist->setLimit(4, LimitRadians(character.swing1Limit()));
            coneTwist->setLimit(5, LimitRadians(character.swing2Limit()));
            record.constraint = std::move(coneTwist);
            break;
        }
    }
    SetBreakThreshold(record);
    // Jointed bodies do not collide with each other.
    _world.addConstraint(record.constraint.get(), record.connected != nullptr);
    record.constraintInWorld = true;
}

// Derives the frame from the transform and not from the Bullet body. The formula must match the
// one in RebuildBody, or joint anchors would be off by the offset.
btTransform WorldImpl::BodyFrame(const BodyRecord& record) {
    const Transform& transform = record.rigidbody->transform();
    const glm::quat rotation = transform.Rotation();
    return ToBt(transform.Position() + rotation * record.offset, rotation);
}

// Call this only after the passes of UpdateStructure, when gone records have left Bullet and the
// bodies' lists, and outside a dispatch. Dead pairs go first because they point at collider
// records.
void WorldImpl::FreeGoneRecords() {
    std::erase_if(_pairs, [](const TriggerPair& pair) { return pair.dead; });
    std::erase_if(_joints, [](const auto& joint) { return joint->joint == nullptr; });
    std::erase_if(_bodies, [](const auto& body) { return body->rigidbody == nullptr; });
    std::erase_if(_colliders, [](const auto& collider) { return collider->collider == nullptr; });
    _hasGone = false;
}

}  // namespace Platform::detail
