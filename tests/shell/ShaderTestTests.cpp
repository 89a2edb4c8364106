/*
 * Checks that the fading component changes only the material of its own renderer. Two renderers
 * begin with the same material object; after some frames the fading one must hold a copy, while
 * the other still points to the shared one.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/scene/GameObject.h"
#include "platform/scene/MeshRenderer.h"
#include "shell/SceneComponents/ShaderTest.h"
#include "tests/shell/ShellFixture.h"

namespace ShellTest {
namespace {

using namespace SceneComponents;
using Platform::GameObject;

using ShaderTestTest = ShellFixture;

TEST_F(ShaderTestTest, DrivesItsOwnMaterialOnly) {
    Scenes().LoadSceneNow(1);
    auto shared = std::make_shared<Platform::Material>();
    GameObject& object = GameObject::Create("Fading");
    auto& renderer = object.AddComponent<Platform::MeshRenderer>();
    renderer.materials.push_back(shared);
    auto& other = GameObject::Create("Other").AddComponent<Platform::MeshRenderer>();
    other.materials.push_back(shared);
    auto& fader = object.AddComponent<ShaderTest>();
    fader.shader = "Fade";
    fader.meshRenderer = &renderer;

    // Thirty frames of 1/60 second make half a second, and the transparency property grows with
    // that time to about 0.5. The tolerance covers the rounding of thirty float additions.
    Frames(30);
    // Read again from the renderer, since the component has replaced the entry by its own copy.
    const Platform::Material& own = *renderer.materials[0];
    EXPECT_EQ(own.shader, "Fade");
    EXPECT_NEAR(own.GetFloat(ShaderTest::TransparencyProperty), 30.0f / 60.0f, 1e-4f);
    // The shared material keeps its shader and its 0, so other objects drawn with it do not fade.
    EXPECT_EQ(shared->shader, "Standard");
    EXPECT_EQ(shared->GetFloat(ShaderTest::TransparencyProperty), 0.0f);
    EXPECT_EQ(other.materials[0], shared);
}

}  // namespace
}  // namespace ShellTest
