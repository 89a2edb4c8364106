#pragma once
// Queries on the current runtime's physics world, for game code that has no handle
// on the module. Without a PhysicsWorld module nothing is ever hit.

#include "platform/physics/PhysicsWorld.h"

namespace Platform {

class Physics {
public:
    static bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit, TriggerQuery triggers = TriggerQuery::Hit);
    static PhysicsWorld* World();
};

}  // namespace Platform
