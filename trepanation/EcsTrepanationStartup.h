#pragma once
// The trepanation scene's entry behaviour: runs the trepanation pipeline
// (operation/startup/EcsStartup.h):
//   CreateZombieSystem, CameraMoveSystem, GrinderToolSystem, ZombieRotateSystem,
//   CupOfHeadSystem, BrainSystem, TraySystem, MoveSystem, MoveItemSystem,
//   EmitterSystem, StaplerSystem, ZombieRotateAngleSystem, VolumeSystem,
//   AnimationSystem, EyeTrackingSystem,
//   and TutorialSystem last while the roster's tutorial is on.
// Its SoundManager is found on first use; the roster already holds the patient list
// (the teeth scene, which opens every run, hands it over).

#include <memory>

#include "operation/startup/EcsStartup.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Ref.h"
#include "shell/Data/ZombieData.h"
#include "trepanation/Data/TrepanationData.h"
#include "trepanation/SceneComponents/EmitterUc.h"

namespace Trepanation {

class EcsTrepanationStartup final : public Platform::Cloneable<EcsTrepanationStartup, Operation::EcsStartup> {
public:
    EcsTrepanationStartup() = default;
    EcsTrepanationStartup(const EcsTrepanationStartup& other) = default;

    // Authored in the scene (private in spirit: nothing but the scene sets them).
    std::shared_ptr<::Data::ZombieData> zombieData;
    Platform::Ref<Platform::Camera> trepanationCamera;
    std::shared_ptr<Data::TrepanationData> trepanationData;
    Platform::Ref<SceneComponents::EmitterUc> emitterUc;

    // HUD behaviour, camera, data asset, patient data: `hand` sees each authored
    // field in the order the systems are handed them.
    template <class Visit>
    void VisitHandOver(Visit&& hand) const {
        hand(emitterUc);
        hand(trepanationCamera);
        hand(trepanationData);
        hand(zombieData);
    }

protected:
    void AddSystems() override;
    void HandOver(Platform::Ecs::Systems& systems) override;
    void AddTutorial() override;
};

}  // namespace Trepanation
