#pragma once
// What a ray cast reports. The pointers are valid for the rest of the frame (objects
// are destroyed only at its end); keep a Ref for longer.

#include <glm/glm.hpp>

namespace Platform {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    Collider* collider = nullptr;
    // The body the collider belongs to, or null for a collider without one.
    Rigidbody* rigidbody = nullptr;
    glm::vec3 point{0.0f};   // world point where the ray meets the collider
    glm::vec3 normal{0.0f};  // surface normal there, unit length
    float distance = 0.0f;   // from the ray's origin
    // The transform of the body the collider belongs to, else the collider's own:
    // for a compound body, the hit reports the body's object.
    Transform* transform = nullptr;
};

}  // namespace Platform
