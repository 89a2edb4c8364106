#pragma once
// Registers the engine's component, struct, enum and resource types under the
// names content files use ("MeshRenderer", "BoxCollider", "AudioSource", ...):
// the scene's own types, then each engine module's (each registers its own, see
// PhysicsContentTypes.h and its siblings). The game calls it before registering
// its types; it is in a library of its own (platform_engine_types) above the
// modules, which sit above the loader.

namespace Platform::Content {

class TypeRegistry;

void RegisterEngineTypes(TypeRegistry& registry);

}  // namespace Platform::Content
