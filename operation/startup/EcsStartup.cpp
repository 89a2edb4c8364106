/*
 * Drives the scene's world and systems through the behaviour callbacks, with the pointer to the
 * systems doubling as the sign that a start has happened: Update and Teardown do nothing while it
 * is null.
 */
#include "operation/startup/EcsStartup.h"

#include "platform/time/Time.h"
#include "shell/SceneComponents/ZombieManager.h"

namespace Operation {

EcsStartup::~EcsStartup() { Teardown(); }

bool EcsStartup::WantsTutorial() const { return SceneComponents::ZombieManager::Instance().tutorial; }

void EcsStartup::Awake() { Platform::Time::SetTimeScale(1.0f); }

void EcsStartup::Start() {
    BeforeWorld();
    _run->world = std::make_unique<Platform::Ecs::World>();
    _run->systems = std::make_unique<Platform::Ecs::Systems>(*_run->world);
    AfterWorld();
    AddSystems();
    HandOver(*_run->systems);
    // Decided once, from the roster's switch as it is now.
    if (WantsTutorial()) AddTutorial();
    _run->systems->Init();
}

void EcsStartup::Update() {
    if (_run->systems) _run->systems->Run();
}

void EcsStartup::OnDestroy() { Teardown(); }

void EcsStartup::Teardown() {
    // Reached from both OnDestroy and the destructor; whichever comes second finds no systems and
    // returns.
    if (!_run->systems) return;
    _run->systems->Destroy();
    _run->systems.reset();
    _run->pipeline.clear();
    _run->world.reset();
}

}  // namespace Operation
