#include "operation/startup/EcsStartup.h"

#include "platform/time/Time.h"
#include "shell/SceneComponents/ZombieManager.h"

namespace Operation {

EcsStartup::~EcsStartup() { Teardown(); }

bool EcsStartup::WantsTutorial() const { return SceneComponents::ZombieManager::Instance().tutorial; }

void EcsStartup::Awake() { Platform::Time::SetTimeScale(1.0f); }

void EcsStartup::Start() {
    BeforeWorld();
    _world = std::make_unique<Platform::Ecs::World>();
    _systems = std::make_unique<Platform::Ecs::Systems>(*_world);
    AfterWorld();
    AddSystems();
    HandOver(*_systems);
    // Decided once, from the roster's switch as it is now.
    if (WantsTutorial()) AddTutorial();
    _systems->Init();
}

void EcsStartup::Update() {
    if (_systems) _systems->Run();
}

void EcsStartup::OnDestroy() { Teardown(); }

void EcsStartup::Teardown() {
    if (!_systems) return;
    _systems->Destroy();
    _systems.reset();
    _pipeline.clear();
    _world.reset();
}

}  // namespace Operation
