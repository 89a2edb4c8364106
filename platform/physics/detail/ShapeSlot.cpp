/*
 * Turns a collider's size fields and world scale into the dimensions of a primitive, then
 * constructs the matching Bullet shape inside the slot's own storage. The two steps are separate
 * so that a caller can compare fresh dimensions with those of the last build and rebuild only on a
 * difference. A rebuild destroys the old shape first and reuses its address, so a pointer from an
 * earlier build refers to whatever shape stands there now.
 */
#include "platform/physics/detail/ShapeSlot.h"

#include <new>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/SphereCollider.h"

namespace Platform::detail {
namespace {

// Degenerate sizes would give Bullet shapes with no volume; keep a sliver.
constexpr float MinSize = 1e-4f;
// Bullet's default margin, thinned for small boxes so that it stays inside them.
constexpr float BoxMargin = 0.04f;

}  // namespace

ShapeParams ShapeParamsOf(const Collider& collider, glm::vec3 lossyScale) {
    const glm::vec3 scale = glm::abs(lossyScale);
    ShapeParams params;
    params.Kind = collider.Shape();
    switch (params.Kind) {
        case ColliderShape::Box: {
            const auto& box = static_cast<const BoxCollider&>(collider);
            params.Dims = glm::max(glm::abs(box.size()) * scale * 0.5f, glm::vec3(MinSize));
            break;
        }
        case ColliderShape::Sphere: {
            const auto& sphere = static_cast<const SphereCollider&>(collider);
            // A sphere cannot stretch, so the largest axis decides: radius 0.5 under scale (1, 2,
            // 3) gives 1.5.
            const float radius = std::abs(sphere.radius()) * std::max({scale.x, scale.y, scale.z});
            params.Dims = {std::max(radius, MinSize), 0.0f, 0.0f};
            break;
        }
        case ColliderShape::Capsule: {
            const auto& capsule = static_cast<const CapsuleCollider&>(collider);
            const int axis = capsule.direction();
            const float radialScale = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
            const float radius = std::max(std::abs(capsule.radius()) * radialScale, MinSize);
            const float height = std::abs(capsule.height()) * scale[axis];
            // Bullet wants the cylinder without its caps. Radius 0.5 and height 2 along y under
            // scale (1, 2, 1) give 4 - 2 * 0.5 = 3; a capsule shorter than its caps becomes length
            // 0, a ball.
            params.Dims = {radius, std::max(height - 2.0f * radius, 0.0f), 0.0f};
            params.Axis = axis;
            break;
        }
    }
    return params;
}

btCollisionShape* ShapeSlot::Build(const ShapeParams& params) {
    Reset();
    _params = params;
    switch (params.Kind) {
        case ColliderShape::Box: {
            auto* box = new (_storage) btBoxShape(btVector3(params.Dims.x, params.Dims.y, params.Dims.z));
            const float smallest = std::min({params.Dims.x, params.Dims.y, params.Dims.z});
            // The cap takes over below a half extent of 0.2: a smallest one of 0.1 gets margin
            // 0.02.
            box->setMargin(std::min(BoxMargin, smallest * 0.2f));
            _shape = box;
            break;
        }
        case ColliderShape::Sphere: _shape = new (_storage) btSphereShape(params.Dims.x); break;
        case ColliderShape::Capsule:
            if (params.Axis == 0) _shape = new (_storage) btCapsuleShapeX(params.Dims.x, params.Dims.y);
            else if (params.Axis == 2) _shape = new (_storage) btCapsuleShapeZ(params.Dims.x, params.Dims.y);
            else _shape = new (_storage) btCapsuleShape(params.Dims.x, params.Dims.y);
            break;
    }
    return _shape;
}

void ShapeSlot::Reset() {
    if (!_shape) return;
    // Placement new needs an explicit destructor call; the storage itself belongs to the slot and
    // is not freed.
    _shape->~btCollisionShape();
    _shape = nullptr;
}

}  // namespace Platform::detail
