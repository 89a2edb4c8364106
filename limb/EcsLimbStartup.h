#pragma once
// The limb scene's entry behaviour: binds the scene's SoundManager and runs the
// limb pipeline (operation/startup/EcsStartup.h):
//   CreateZombieSystem, CreateTraySystem, MoveTraySystem, MoveCameraSystem,
//   MoveHandSystem, MoveSystem, EmitterSystem, ScrewSystem, ScrewdriverSystem,
//   SpinSystem, DetachSystem, VolumeSystem, FaceAnimatinSystem, EyeTrackingSystem,
//   and TutorialSystem last while the roster's tutorial is on.
// It relies on the roster already holding the patient list (the teeth scene stores it).

#include <memory>

#include "limb/Data/LimbData.h"
#include "limb/SceneComponents/EmitterUc.h"
#include "operation/startup/EcsStartup.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Ref.h"
#include "shell/Data/ZombieData.h"

namespace Limb {

class EcsLimbStartup final : public Platform::Cloneable<EcsLimbStartup, Operation::EcsStartup> {
public:
    EcsLimbStartup() = default;
    EcsLimbStartup(const EcsLimbStartup& other) = default;

    // Authored in the scene (private in spirit: nothing but the scene sets them).
    std::shared_ptr<::Data::ZombieData> zombieData;
    Platform::Ref<Platform::Camera> mainCamera;
    std::shared_ptr<Data::LimbData> limbData;
    Platform::Ref<SceneComponents::EmitterUc> emitterUc;

    // Camera, data asset, HUD behaviour, patient data: `hand` sees each authored
    // field in the order the systems are handed them.
    template <class Visit>
    void VisitHandOver(Visit&& hand) const {
        hand(mainCamera);
        hand(limbData);
        hand(emitterUc);
        hand(zombieData);
    }

protected:
    void BeforeWorld() override;
    void AddSystems() override;
    void HandOver(Platform::Ecs::Systems& systems) override;
    void AddTutorial() override;
};

}  // namespace Limb
