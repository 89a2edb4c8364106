#pragma once
// Private to the physics module: one Bullet primitive built in place, so that a
// collider whose size or scale changes is reshaped without touching the heap.

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <cstddef>

#include <glm/glm.hpp>

#include "platform/physics/Collider.h"

namespace Platform::detail {

// The size of a primitive in world units, after scale.
struct ShapeParams {
    ColliderShape Kind = ColliderShape::Box;
    glm::vec3 Dims{0.0f};  // box: half extents; sphere: (radius); capsule: (radius, cylinder length)
    int Axis = 1;          // capsule axis
    friend bool operator==(const ShapeParams&, const ShapeParams&) = default;
};

// The world-size primitive of `collider` under `lossyScale`.
ShapeParams ShapeParamsOf(const Collider& collider, glm::vec3 lossyScale);

class ShapeSlot {
public:
    ShapeSlot() = default;
    ~ShapeSlot() { Reset(); }
    ShapeSlot(const ShapeSlot&) = delete;
    ShapeSlot& operator=(const ShapeSlot&) = delete;

    btCollisionShape* Get() const { return _shape; }
    const ShapeParams& Params() const { return _params; }
    // Builds the primitive anew at the same address.
    btCollisionShape* Build(const ShapeParams& params);
    void Reset();

private:
    static constexpr std::size_t StorageSize =
        std::max({sizeof(btBoxShape), sizeof(btSphereShape), sizeof(btCapsuleShape), sizeof(btCapsuleShapeX),
                  sizeof(btCapsuleShapeZ)});
    alignas(16) unsigned char _storage[StorageSize];
    btCollisionShape* _shape = nullptr;
    ShapeParams _params;
};

}  // namespace Platform::detail
