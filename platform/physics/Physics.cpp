/*
 * Forwards static queries to the current runtime's PhysicsWorld; without a runtime or that module,
 * the world is null and casts return false.
 */
#include "platform/physics/Physics.h"

namespace Platform {

PhysicsWorld* Physics::World() { return Runtime::Exists() ? Runtime::Current().FindModule<PhysicsWorld>() : nullptr; }

bool Physics::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit, TriggerQuery triggers) {
    PhysicsWorld* world = World();
    return world && world->Raycast(ray, maxDistance, hit, triggers);
}

}  // namespace Platform
