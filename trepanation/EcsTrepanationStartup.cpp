/*
 * Fills in the three steps the shared operation startup leaves to a scene: which systems run and
 * in what order, which authored objects they are given, and which system teaches the player. The
 * systems do the work; this code only lists them and passes the scene's fields on.
 */
#include "trepanation/EcsTrepanationStartup.h"

#include "trepanation/Systems/AnimationSystem.h"
#include "trepanation/Systems/BrainSystem.h"
#include "trepanation/Systems/CameraMoveSystem.h"
#include "trepanation/Systems/CreateZombieSystem.h"
#include "trepanation/Systems/CupOfHeadSystem.h"
#include "trepanation/Systems/EmitterSystem.h"
#include "trepanation/Systems/EyeTrackingSystem.h"
#include "trepanation/Systems/GrinderToolSystem.h"
#include "trepanation/Systems/MoveItemSystem.h"
#include "trepanation/Systems/MoveSystem.h"
#include "trepanation/Systems/StaplerSystem.h"
#include "trepanation/Systems/TraySystem.h"
#include "trepanation/Systems/TutorialSystem.h"
#include "trepanation/Systems/VolumeSystem.h"
#include "trepanation/Systems/ZombieRotateAngleSystem.h"
#include "trepanation/Systems/ZombieRotateSystem.h"

namespace Trepanation {

// The order matters: the patient exists before any other system initialises, and
// EmitterSystem runs before ZombieRotateAngleSystem, so it sees the CompletedEvent
// that system makes in the frame after.
void EcsTrepanationStartup::AddSystems() {
    AddSystem<Systems::CreateZombieSystem>();
    AddSystem<Systems::CameraMoveSystem>();
    AddSystem<Systems::GrinderToolSystem>();
    AddSystem<Systems::ZombieRotateSystem>();
    AddSystem<Systems::CupOfHeadSystem>();
    AddSystem<Systems::BrainSystem>();
    AddSystem<Systems::TraySystem>();
    AddSystem<Systems::MoveSystem>();
    AddSystem<Systems::MoveItemSystem>();
    AddSystem<Systems::EmitterSystem>();
    AddSystem<Systems::StaplerSystem>();
    AddSystem<Systems::ZombieRotateAngleSystem>();
    AddSystem<Systems::VolumeSystem>();
    AddSystem<Systems::AnimationSystem>();
    AddSystem<Systems::EyeTrackingSystem>();
}

void EcsTrepanationStartup::HandOver(Platform::Ecs::Systems& systems) {
    // The lambda is generic because the fields differ in type, so HandTo is chosen for each one
    // separately. A new authored field reaches the systems only once VisitHandOver names it.
    VisitHandOver([&systems](const auto& object) { HandTo(systems, object); });
}

// Kept apart from AddSystems so that it can be left out when the tutorial is off.
void EcsTrepanationStartup::AddTutorial() { AddSystem<Systems::TutorialSystem>(); }

}  // namespace Trepanation
