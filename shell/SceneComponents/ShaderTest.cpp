/*
 * Gives a renderer's material its shader once, then feeds it a running sum of frame times that
 * grows even while no renderer resolves.
 */
#include "shell/SceneComponents/ShaderTest.h"

#include "platform/time/Time.h"

namespace SceneComponents {

void ShaderTest::Start() {
    if (Platform::MeshRenderer* renderer = meshRenderer.Get()) renderer->OwnMaterial().shader = shader;
}

void ShaderTest::Update() {
    *_transparent += Platform::Time::DeltaTime();
    if (Platform::MeshRenderer* renderer = meshRenderer.Get())
        renderer->OwnMaterial().SetFloat(TransparencyProperty, *_transparent);
}

}  // namespace SceneComponents
