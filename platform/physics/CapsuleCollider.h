#pragma once
// A capsule along a local axis (direction 0 = X, 1 = Y, 2 = Z). `height` is the full
// length including both caps; a height below twice the radius gives a sphere. The
// radius scales with the larger of the two other axes' scale, the height with the
// axis' own.

#include "platform/physics/Collider.h"

namespace Platform {

class CapsuleCollider final : public Cloneable<CapsuleCollider, Collider> {
public:
    std::string TypeName() const override { return "CapsuleCollider"; }
    ColliderShape Shape() const override { return ColliderShape::Capsule; }

    float radius() const { return _radius; }
    void SetRadius(float radius) {
        _radius = radius;
        ShapeChanged();
    }
    float height() const { return _height; }
    void SetHeight(float height) {
        _height = height;
        ShapeChanged();
    }
    int direction() const { return _direction; }
    // Values outside 0..2 are taken as 1 (Y).
    void SetDirection(int axis) {
        _direction = axis >= 0 && axis <= 2 ? axis : 1;
        ShapeChanged();
    }

private:
    float _radius = 0.5f;
    float _height = 2.0f;
    int _direction = 1;
};

}  // namespace Platform
