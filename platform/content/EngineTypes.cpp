/*
 * Registers the engine's content types by filling one TypeRegistry. Scene types are described here
 * with chained builders: each names its JSON fields, and Range, AfterRead and Check add limits,
 * fix-ups and cross-field rules. Physics, audio, animation and UI types come from their own
 * modules' functions, called after the scene types on the same registry.
 */
#include "platform/content/EngineTypes.h"

#include "platform/animation/AnimationContentTypes.h"
#include "platform/audio/AudioContentTypes.h"
#include "platform/content/TypeRegistry.h"
#include "platform/physics/PhysicsContentTypes.h"
#include "platform/scene/Camera.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/ui/UiContentTypes.h"

namespace Platform::Content {
namespace {

void RegisterSceneTypes(TypeRegistry& registry) {
    registry.Enum<PrimitiveMesh>("PrimitiveMesh", {{"Cube", PrimitiveMesh::Cube},
                                                   {"Sphere", PrimitiveMesh::Sphere},
                                                   {"Capsule", PrimitiveMesh::Capsule},
                                                   {"Cylinder", PrimitiveMesh::Cylinder},
                                                   {"Plane", PrimitiveMesh::Plane},
                                                   {"Quad", PrimitiveMesh::Quad},
                                                   {"Room", PrimitiveMesh::Room}});
    registry.Struct<Material>("Material")
        .SharedFrom("material", "materials")
        .Field("name", &Material::name)
        .Field("shader", &Material::shader)
        .Field("color", &Material::color)
        .Field("emission", &Material::emission)
        .Field("smoothness", &Material::smoothness)
        .Range(0.0, 1.0)
        .Field("floats", &Material::floats)
        .AfterRead([](Material& material, CheckContext& context) {
            // Runs after the fields are read, so a name given in the file wins and only an empty
            // one takes the shared name. Lenient loads run this hook too.
            if (material.name.empty()) material.name = context.SharedName();
        });
    registry.Component<MeshRenderer>("MeshRenderer")
        .Field("mesh", &MeshRenderer::mesh)
        .Field("materials", &MeshRenderer::materials)
        .Field("enabled", &MeshRenderer::enabled);
    registry.Component<Light>("Light")
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Range(0.0, 100.0)
        .Field("ambient", &Light::ambient);
    registry.Component<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Range(1.0, 179.0)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Check([](const Camera& camera, CheckContext& context) {
            // Written as a negated condition so that a NaN in either plane also faults, since
            // comparisons with NaN are false. Equal planes fault as well: 0.3 and 0.3 fail the
            // second test. Lenient loads skip this check.
            if (!(camera.nearClipPlane > 0.0f && camera.farClipPlane > camera.nearClipPlane))
                context.FaultAt("", "needs 0 < nearClipPlane < farClipPlane");
        });
}

}  // namespace

// A new engine module adds its registration call here.
void RegisterEngineTypes(TypeRegistry& registry) {
    RegisterSceneTypes(registry);
    RegisterPhysicsContentTypes(registry);
    RegisterAudioContentTypes(registry);
    RegisterAnimationContentTypes(registry);
    RegisterUiContentTypes(registry);
}

}  // namespace Platform::Content
