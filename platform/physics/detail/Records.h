#pragma once
// Private to the physics module: what the world keeps for each collider, body and
// joint, next to the Bullet objects built for it.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/detail/ShapeSlot.h"
#include "platform/scene/Object.h"

namespace Platform {
class Collider;
class Rigidbody;
class Joint;
class Transform;
}  // namespace Platform

namespace Platform::detail {

// btCollisionObject::getUserIndex() tells which record its user pointer is.
enum ObjectTag : int { StaticSolidTag = 1, TriggerTag = 2, BodyTag = 3 };

// Broadphase group of trigger objects: they pair with everything, statics included.
constexpr int TriggerFilter = 1 << 6;

struct BodyRecord;

// The behaviours of one object, looked up again only when its components change:
// components are only ever appended, so an unchanged count and last component mean
// an unchanged set.
struct BehaviourCache {
    // Room for an object's behaviours from the start: the first trigger contact,
    // in a steady frame, fills it without allocating.
    BehaviourCache() { behaviours.reserve(4); }
    std::size_t componentCount = 0;
    ObjectId lastComponent{};
    std::vector<ObjectId> behaviours;
};

struct ColliderRecord {
    Collider* collider = nullptr;  // null once the collider is gone; freed on the next rebuild
    std::uint64_t serial = 0;      // registration order: stable ordering of pairs and shapes
    bool active = false;           // object active in the hierarchy, kept by the play hooks
    bool reattach = true;          // attachment must be decided again
    // As built:
    bool participating = false;
    bool trigger = false;
    BodyRecord* body = nullptr;
    int childIndex = -1;       // among the body's solid shapes
    bool ownInWorld = false;   // `object` is in the Bullet world (triggers, static solids)
    bool moved = false;        // a static solid moved since the last step: wake what lay on it
    btCollisionObject object;  // the collider's own object: triggers and static solids
    ShapeSlot shape;
    glm::vec3 lastPosition{0.0f};  // own object: last pose pushed; body child: local pose
    glm::quat lastRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 lastScale{0.0f};            // lossy scale the shape was built for
    std::vector<const Transform*> chain;  // ancestors when attached, to notice re-parenting
    BehaviourCache receivers;             // trigger callbacks: the collider's object
    BehaviourCache bodyReceivers;         // and its body's object
};

struct JointRecord;

struct BodyRecord {
    // Room for a few shapes: a collider that joins a body in play needs no allocation.
    BodyRecord() {
        solids.reserve(4);
        triggers.reserve(4);
    }
    Rigidbody* rigidbody = nullptr;  // null once the body is gone; freed on the next rebuild
    std::uint64_t serial = 0;
    bool active = false;
    bool dirty = true;  // shapes, flags or membership must be rebuilt
    bool inWorld = false;
    bool kinematic = false;  // as built
    int depth = 0;           // of its transform: parents write their pose back first
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderRecord*> solids;
    std::vector<ColliderRecord*> triggers;
    bool direct = false;     // the single solid is used as the body's shape, no compound
    glm::vec3 offset{0.0f};  // body frame origin in object space (direct shape's centre, scaled)
    // Pose written to the transform at the last step; a different one means game code
    // moved the object and the body is teleported.
    glm::vec3 writtenPosition{0.0f};
    glm::quat writtenRotation{1.0f, 0.0f, 0.0f, 0.0f};
    btVector3 pendingForce{0, 0, 0};
    btVector3 pendingTorque{0, 0, 0};
};

struct JointRecord {
    Joint* joint = nullptr;  // null once the joint is gone; freed on the next rebuild
    std::uint64_t serial = 0;
    bool active = false;
    bool dirty = true;
    bool configured = false;  // connected anchor and relative rotation taken
    bool warnedNoBody = false;
    BodyRecord* own = nullptr;
    BodyRecord* connected = nullptr;
    ObjectId connectedId{};
    glm::vec3 connectedAnchor{0.0f};  // connected object's local space, world without a body
    glm::quat connectedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::unique_ptr<btTypedConstraint> constraint;
    bool constraintInWorld = false;
    bool springActing = false;
    btVector3 springLocalA{0, 0, 0};  // in the own body's frame
    btVector3 springLocalB{0, 0, 0};  // in the connected body's frame, world without one
    float springDistance = -1.0f;     // anchor distance at the last step; a change wakes the bodies
};

struct TriggerPair {
    std::uint64_t keyA = 0, keyB = 0;  // serials, keyA < keyB
    ColliderRecord* a = nullptr;
    ColliderRecord* b = nullptr;
    bool entered = false;  // Enter was delivered: Exit is owed
    bool dead = false;     // one side went away during a dispatch
};

enum class TriggerEventKind : std::uint8_t { Enter, Stay, Exit };

struct TriggerEvent {
    TriggerEventKind kind = TriggerEventKind::Enter;
    std::size_t pair = 0;  // Enter and Stay: index in the current pair list
    ColliderRecord* a = nullptr;
    ColliderRecord* b = nullptr;
};

}  // namespace Platform::detail
