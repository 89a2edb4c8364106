#pragma once
// A box: `size` is its full edge lengths in the object's local space.

#include "platform/physics/Collider.h"

namespace Platform {

class BoxCollider final : public Cloneable<BoxCollider, Collider> {
public:
    std::string TypeName() const override { return "BoxCollider"; }
    ColliderShape Shape() const override { return ColliderShape::Box; }

    glm::vec3 size() const { return _size; }
    void SetSize(glm::vec3 size) {
        _size = size;
        ShapeChanged();
    }

private:
    glm::vec3 _size{1.0f};
};

}  // namespace Platform
