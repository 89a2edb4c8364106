#pragma once
// The physics components under the names content files use: the colliders, Rigidbody
// and the joints, their fields set through the components' setters.

namespace Platform {

namespace Content {
class TypeRegistry;
}

void RegisterPhysicsContentTypes(Content::TypeRegistry& registry);

}  // namespace Platform
