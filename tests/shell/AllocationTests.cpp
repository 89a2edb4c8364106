// Scenes ask the shell services for their state every frame (the mute switch,
// the day's flags, the balance): once warmed up that must not touch the heap.
// This program replaces the global operator new so that a test can count allocations.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "platform/scene/GameObject.h"
#include "platform/scene/MeshRenderer.h"
#include "shell/Extension/SingletonDestroy.h"
#include "shell/SceneComponents/GameManager.h"
#include "shell/SceneComponents/LevelManager.h"
#include "shell/SceneComponents/MoneyManager.h"
#include "shell/SceneComponents/ShaderTest.h"
#include "shell/SceneComponents/ZombieManager.h"
#include "tests/shell/ShellFixture.h"

namespace {
std::atomic<long> allocations{0};
}

// Not inlined, so that the compiler never pairs a new-expression with a bare free().
[[gnu::noinline]] void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* memory) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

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

    const long before = allocations.load();
    Frames(120);
    EXPECT_EQ(allocations.load() - before, 0);
}

}  // namespace
}  // namespace ShellTest
