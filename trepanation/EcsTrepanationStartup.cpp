#include "trepanation/EcsTrepanationStartup.h"

namespace Trepanation {

// The pipeline, one slot per system in this order; each goes in where its slot is:
//    1 CreateZombieSystem        init: the patient first, before any other init
//    2 CameraMoveSystem          init, frame
//    3 GrinderToolSystem         init, frame
//    4 ZombieRotateSystem
//    5 CupOfHeadSystem
//    6 BrainSystem
//    7 TraySystem                init, frame
//    8 MoveSystem
//    9 MoveItemSystem
//   10 EmitterSystem             init, frame: before ZombieRotateAngleSystem, so it sees
//                                CompletedEvent a frame later
//   11 StaplerSystem             init, frame
//   12 ZombieRotateAngleSystem
//   13 VolumeSystem
//   14 AnimationSystem
//   15 EyeTrackingSystem         init, frame
//   (TutorialSystem follows in AddTutorial.)
void EcsTrepanationStartup::AddSystems() {}

void EcsTrepanationStartup::HandOver(Platform::Ecs::Systems& systems) {
    VisitHandOver([&systems](const auto& object) { HandTo(systems, object); });
}

// 16 TutorialSystem, last, while the roster's tutorial is on.
void EcsTrepanationStartup::AddTutorial() {}

}  // namespace Trepanation
