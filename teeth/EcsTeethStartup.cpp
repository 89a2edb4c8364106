#include "teeth/EcsTeethStartup.h"

#include "shell/SceneComponents/ZombieManager.h"
#include "teeth/SceneComponents/SoundManager.h"
#include "teeth/Systems/CameraSystem.h"
#include "teeth/Systems/CreateZombieSystem.h"
#include "teeth/Systems/EmitterSystem.h"
#include "teeth/Systems/EyeTrackingSystem.h"
#include "teeth/Systems/HammerSystem.h"
#include "teeth/Systems/ToothMoveSystem.h"
#include "teeth/Systems/ToothSystem.h"
#include "teeth/Systems/TraySystem.h"
#include "teeth/Systems/TutorialSystem.h"
#include "teeth/Systems/VolumeSystem.h"

namespace Teeth {

// The scene's authored sound manager is bound before any system runs.
void EcsTeethStartup::BeforeWorld() { SceneComponents::SoundManager::Instance(); }

// On every visit, also on days the teeth scene does not open.
void EcsTeethStartup::AfterWorld() { ::SceneComponents::ZombieManager::Instance().zombieData = zombieData; }

void EcsTeethStartup::AddSystems() {
    AddSystem<Systems::CreateZombieSystem>();
    AddSystem<Systems::CameraSystem>();
    AddSystem<Systems::HammerSystem>();
    AddSystem<Systems::TraySystem>();
    AddSystem<Systems::ToothSystem>();
    AddSystem<Systems::ToothMoveSystem>();
    AddSystem<Systems::EmitterSystem>();
    AddSystem<Systems::VolumeSystem>();
    AddSystem<Systems::EyeTrackingSystem>();
}

// Camera, data asset, HUD behaviour, patient data.
void EcsTeethStartup::HandOver(Platform::Ecs::Systems& systems) {
    HandTo(systems, mainCamera);
    HandTo(systems, teethData);
    HandTo(systems, emitterUc);
    HandTo(systems, zombieData);
}

void EcsTeethStartup::AddTutorial() { AddSystem<Systems::TutorialSystem>(); }

}  // namespace Teeth
