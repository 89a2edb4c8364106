// Scenes ask the shell services for their state every frame (the mute switch,
// the day's flags, the balance): once warmed up that must not touch the heap.
// This program links the allocation counter so that a test can count allocations.

#include <gtest/gtest.h>

#include <memory>

#include "platform/scene/GameObject.h"
#include "platform/scene/MeshRenderer.h"
#include "shell/Extension/SingletonDestroy.h"
#include "shell/SceneComponents/GameManager.h"
#include "shell/SceneComponents/LevelManager.h"
#include "shell/SceneComponents/MoneyManager.h"
#include "shell/SceneComponents/ShaderTest.h"
#include "shell/SceneComponents/ZombieManager.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/AllocationCounter.h"

namespace ShellTest {

class SceneSoundService final : public Extension::SingletonDestroy<SceneSoundService> {};

namespace {

using namespace SceneComponents;

// Reads the services the way the operation scenes do, every frame.
class ServiceReader final : public Platform::Cloneable<ServiceReader, Platform::Behaviour> {
public:
    void Update() override {
        if (GameManager::Instance().mute) ++reads;
        if (LevelManager::Instance().teethComplete) ++reads;
        if (ZombieManager::Instance().tutorial) ++reads;
        if (SceneSoundService::Instance().enabled()) ++reads;
        reads += MoneyManager::Money() + GameManager::RoomIndex();
    }
    long reads = 0;
};

using ShellAllocations = ShellFixture;

TEST_F(ShellAllocations, SteadyFramesAllocateNothing) {
    Scenes().LoadSceneNow(1);
    Platform::GameObject& object = Platform::GameObject::Create("Reader");
    object.AddComponent<ServiceReader>();
    auto& renderer = object.AddComponent<Platform::MeshRenderer>();
    renderer.materials.push_back(std::make_shared<Platform::Material>());
    auto& fader = object.AddComponent<SceneComponents::ShaderTest>();
    fader.meshRenderer = &renderer;
    Frames(10);  // every service found or created, the material's own copy made

    const TestSupport::CountAllocations allocations;
    Frames(120);
    EXPECT_EQ(allocations.Count(), 0);
}

}  // namespace
}  // namespace ShellTest
