#include "limb/EcsLimbStartup.h"

#include "limb/SceneComponents/SoundManager.h"
#include "limb/Systems/CreateTraySystem.h"
#include "limb/Systems/CreateZombieSystem.h"
#include "limb/Systems/DetachSystem.h"
#include "limb/Systems/EmitterSystem.h"
#include "limb/Systems/EyeTrackingSystem.h"
#include "limb/Systems/FaceAnimatinSystem.h"
#include "limb/Systems/MoveCameraSystem.h"
#include "limb/Systems/MoveHandSystem.h"
#include "limb/Systems/MoveSystem.h"
#include "limb/Systems/MoveTraySystem.h"
#include "limb/Systems/ScrewSystem.h"
#include "limb/Systems/ScrewdriverSystem.h"
#include "limb/Systems/SpinSystem.h"
#include "limb/Systems/TutorialSystem.h"
#include "limb/Systems/VolumeSystem.h"

namespace Limb {

// The scene's authored sound manager is bound before any system runs.
void EcsLimbStartup::BeforeWorld() { SceneComponents::SoundManager::Instance(); }

// The pipeline, one slot per system in this order; each goes in where its slot is:
//    1 CreateZombieSystem      init: the patient first, before any other init
//    2 CreateTraySystem        init
//    3 MoveTraySystem
//    4 MoveCameraSystem        init, frame
//    5 MoveHandSystem
//    6 MoveSystem
//    7 EmitterSystem           init, frame: before SpinSystem, so it sees CompletedEvent a frame later
//    8 ScrewSystem             init, frame
//    9 ScrewdriverSystem       init, frame
//   10 SpinSystem
//   11 DetachSystem            init, frame
//   12 VolumeSystem
//   13 FaceAnimatinSystem
//   14 EyeTrackingSystem       init, frame
//   (TutorialSystem follows in AddTutorial.)
void EcsLimbStartup::AddSystems() {
    AddSystem<Systems::CreateZombieSystem>();
    AddSystem<Systems::CreateTraySystem>();
    AddSystem<Systems::MoveTraySystem>();
    AddSystem<Systems::MoveCameraSystem>();
    AddSystem<Systems::MoveHandSystem>();
    AddSystem<Systems::MoveSystem>();
    AddSystem<Systems::EmitterSystem>();
    AddSystem<Systems::ScrewSystem>();
    AddSystem<Systems::ScrewdriverSystem>();
    AddSystem<Systems::SpinSystem>();
    AddSystem<Systems::DetachSystem>();
    AddSystem<Systems::VolumeSystem>();
    AddSystem<Systems::FaceAnimatinSystem>();
    AddSystem<Systems::EyeTrackingSystem>();
}

void EcsLimbStartup::HandOver(Platform::Ecs::Systems& systems) {
    VisitHandOver([&systems](const auto& object) { HandTo(systems, object); });
}

// 15 TutorialSystem, last, while the roster's tutorial is on.
void EcsLimbStartup::AddTutorial() { AddSystem<Systems::TutorialSystem>(); }

}  // namespace Limb
