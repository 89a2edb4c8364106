#pragma once
// Registers the engine's component, struct, enum and resource types under the
// names content files use ("MeshRenderer", "BoxCollider", "AudioSource", ...).
// Which modules are in depends on the build (see README.md); the rest of the
// engine types are registered as their modules join the build.

namespace Platform::Content {

class TypeRegistry;

void RegisterEngineTypes(TypeRegistry& registry);

// Which optional engine modules this build registers (for tests and messages).
bool EngineTypesHavePhysics();
bool EngineTypesHaveAudio();
bool EngineTypesHaveAnimation();
bool EngineTypesHaveUi();

}  // namespace Platform::Content
