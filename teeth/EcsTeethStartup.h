#pragma once
// The teeth scene's entry behaviour: binds the scene's SoundManager, hands the
// patient list to the roster, and runs the teeth pipeline (operation/startup/EcsStartup.h):
//   CreateZombieSystem, CameraSystem, HammerSystem, TraySystem, ToothSystem,
//   ToothMoveSystem, EmitterSystem, VolumeSystem, EyeTrackingSystem,
//   and TutorialSystem last while the roster's tutorial is on.

#include <memory>

#include "operation/startup/EcsStartup.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Ref.h"
#include "shell/Data/ZombieData.h"
#include "teeth/Data/TeethData.h"
#include "teeth/SceneComponents/EmitterUc.h"

namespace Teeth {

class EcsTeethStartup final : public Platform::Cloneable<EcsTeethStartup, Operation::EcsStartup> {
public:
    // Authored in the scene (private in spirit: nothing but the scene sets them).
    std::shared_ptr<::Data::ZombieData> zombieData;
    Platform::Ref<Platform::Camera> mainCamera;
    std::shared_ptr<Data::TeethData> teethData;
    Platform::Ref<SceneComponents::EmitterUc> emitterUc;

protected:
    void BeforeWorld() override;
    void AfterWorld() override;
    void AddSystems() override;
    void HandOver(Platform::Ecs::Systems& systems) override;
    void AddTutorial() override;
};

}  // namespace Teeth
