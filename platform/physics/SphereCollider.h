#pragma once
// A sphere; its radius scales with the largest axis of the transform's lossy scale.

#include "platform/physics/Collider.h"

namespace Platform {

class SphereCollider final : public Cloneable<SphereCollider, Collider> {
public:
    std::string TypeName() const override { return "SphereCollider"; }
    ColliderShape Shape() const override { return ColliderShape::Sphere; }

    float radius() const { return _radius; }
    void SetRadius(float radius) {
        _radius = radius;
        ShapeChanged();
    }

private:
    float _radius = 0.5f;
};

}  // namespace Platform
