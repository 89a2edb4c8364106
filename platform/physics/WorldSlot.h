#pragma once
// Where a physics component (a body, a collider, a joint) sits in a physics world:
// the world and the record the world keeps for it. Engine bookkeeping, not an
// authored field: kept in a RunState, so a copy of the component starts in no
// world and joins one when it enters play.

namespace Platform {

class PhysicsWorld;

template <class Record>
struct WorldSlot {
    PhysicsWorld* world = nullptr;
    Record* record = nullptr;  // owned by the world
};

}  // namespace Platform
