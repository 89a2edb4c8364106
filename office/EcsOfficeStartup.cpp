/*
 * Adds the office systems to the pipeline and hands them the fields authored in the scene.
 */
#include "office/EcsOfficeStartup.h"

#include "office/Systems/AnimateSystem.h"
#include "office/Systems/CameraSystem.h"
#include "office/Systems/EmitterSystem.h"

namespace Office {

// CameraSystem (init, frame), EmitterSystem (init), AnimateSystem (frame).
void EcsOfficeStartup::AddSystems() {
    AddSystem<Systems::CameraSystem>();
    AddSystem<Systems::EmitterSystem>();
    AddSystem<Systems::AnimateSystem>();
}

void EcsOfficeStartup::HandOver(Platform::Ecs::Systems& systems) {
    // The generic lambda lets one call pass on fields of three different types.
    VisitHandOver([&systems](const auto& object) { HandTo(systems, object); });
}

}  // namespace Office
