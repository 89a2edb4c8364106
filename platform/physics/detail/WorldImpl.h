#pragma once
// Private to the physics module: the Bullet world behind PhysicsWorld and the
// bookkeeping that ties it to the scene's components.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/detail/CastCache.h"
#include "platform/physics/detail/Records.h"
#include "platform/physics/detail/TriggerBoxBox.h"

namespace Platform {
class Behaviour;
class GameObject;
}  // namespace Platform

namespace Platform::detail {

class WorldImpl {
public:
    WorldImpl();
    ~WorldImpl();
    WorldImpl(const WorldImpl&) = delete;
    WorldImpl& operator=(const WorldImpl&) = delete;

    // Registration, from the components' play hooks.
    ColliderRecord* AddCollider(Collider& collider);
    // Exits owed to the collider's pairs are delivered at once unless told otherwise.
    void RemoveCollider(ColliderRecord* record, bool deliverExits = true);
    BodyRecord* AddBody(Rigidbody& body);
    void RemoveBody(BodyRecord* record);
    JointRecord* AddJoint(Joint& joint);
    void RemoveJoint(JointRecord* record);
    void StructureChanged() { _structureDirty = true; }
    // Something that decides what a ray cast finds changed without touching the
    // structure (a collider's ignoreRaycast).
    void QueriesChanged() { ++_worldSerial; }
    void BodyChanged(BodyRecord& record) {
        record.dirty = true;
        _structureDirty = true;
    }
    void JointChanged(JointRecord& record) {
        record.dirty = true;
        _structureDirty = true;
    }
    // Re-applies mass, drag, gravity and rotation lock of a built body.
    void ApplyBodySettings(BodyRecord& record);
    static BodyRecord* RecordOf(const Rigidbody& body);
    // The collider behind a Bullet object; for a body, its solid shape `childIndex`.
    static ColliderRecord* ColliderOf(const btCollisionObject* object, int childIndex);
    // Bullet damping for a drag of `drag` per second over steps of `dt`.
    static float DampingFor(float drag, float dt);

    void Step(float dt);
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit, TriggerQuery triggers);

    glm::vec3 Gravity() const { return _gravity; }
    void SetGravity(glm::vec3 gravity);
    int BodyCount() const;
    int ColliderCount() const;
    int JointCount() const;
    int RayTestCount() const { return _rayTests; }

private:
    // Structure: who belongs to which body, what is in the Bullet world.
    void UpdateStructure();
    void CheckColliders(bool forQuery);  // notices re-parenting and size changes
    BodyRecord* FindOwner(const Collider& collider) const;
    void Attach(ColliderRecord& record);
    void Detach(ColliderRecord& record);
    void AddOwnObject(ColliderRecord& record);
    void RebuildBody(BodyRecord& record);
    void RemoveBodyFromWorld(BodyRecord& record);
    void UpdateJoint(JointRecord& record);
    void RemoveConstraint(JointRecord& record);
    void BuildJoint(JointRecord& record);
    void SetBreakThreshold(JointRecord& record);
    static btTransform BodyFrame(const BodyRecord& record);
    void FreeGoneRecords();

    // Poses and forces.
    // Brings the Bullet world up to date with the structure and the transforms; a
    // no-op when no transform, no structure and no step changed since it last ran.
    void ReadTransforms(bool forQuery);
    void SyncPoses(bool forQuery);
    void WakeBodiesOnMovedStatics();
    void ApplyForces(float dt);
    void ApplySpring(JointRecord& record, float dt);
    void CheckBrokenJoints();
    void BreakJoint(JointRecord& record);
    void WriteBackPoses();

    // Triggers.
    void CollectTriggerPairs();
    void DispatchTriggerEvents();
    void Deliver(TriggerEventKind kind, ColliderRecord& self, ColliderRecord& other);
    void CollectBehaviours(const GameObject& object, BehaviourCache& cache);
    void EndPairsOf(ColliderRecord& record, bool deliverExits);
    bool Participates(const ColliderRecord& record) const;

    static constexpr int PairPoolSize = 512;  // touching pairs a world holds without the heap
    static btDefaultCollisionConstructionInfo Configuration();
    btDefaultCollisionConfiguration _configuration{Configuration()};
    TriggerBoxBox::CreateFunc _boxBox;  // registered with the dispatcher in place of Bullet's
    btCollisionDispatcher _dispatcher{&_configuration};
    btDbvtBroadphase _broadphase;
    btSequentialImpulseConstraintSolver _solver;
    btDiscreteDynamicsWorld _world{&_dispatcher, &_broadphase, &_solver, &_configuration};
    glm::vec3 _gravity{0.0f, -9.81f, 0.0f};

    std::vector<std::unique_ptr<ColliderRecord>> _colliders;
    std::vector<std::unique_ptr<BodyRecord>> _bodies;
    std::vector<std::unique_ptr<JointRecord>> _joints;
    std::uint64_t _nextSerial = 1;
    bool _structureDirty = false;
    bool _hasGone = false;      // some record waits to be freed
    bool _staticMoved = false;  // some static solid moved since the last step
    float _stepLength = 0.02f;
    std::vector<BodyRecord*> _writeOrder;  // bodies in the world, parents first

    // Ray casts: the world is read from the transforms again only when some transform,
    // the structure or a step changed it; casts against an unchanged world are answered
    // from the cache.
    std::uint64_t _worldSerial = 1;    // structure rebuilds, steps, QueriesChanged
    std::uint64_t _syncedSerial = 0;   // _worldSerial at the last pose sync
    std::uint64_t _syncedChanges = 0;  // Transform::ChangeCount() then
    std::uint64_t _queryStamp = 0;     // counts syncs for a query: the cache's key
    bool _syncedForQuery = false;      // the last sync updated the bounding boxes too
    CastCache _casts;
    int _rayTests = 0;

    std::vector<TriggerPair> _pairs;  // pairs as of the last step, sorted by keys
    std::vector<TriggerPair> _found;  // this step's overlaps, then the merged list
    std::vector<TriggerPair> _merged;
    std::vector<TriggerEvent> _events;
    std::vector<Behaviour*> _receivers;  // a stack: nested deliveries append past the caller's range
    int _dispatchDepth = 0;
};

}  // namespace Platform::detail
