#include "office/EcsOfficeStartup.h"

namespace Office {

// The pipeline, one slot per system in this order; each goes in where its slot is:
//   1 CameraSystem    init, frame
//   2 EmitterSystem   init
//   3 AnimateSystem
void EcsOfficeStartup::AddSystems() {}

void EcsOfficeStartup::HandOver(Platform::Ecs::Systems& systems) {
    VisitHandOver([&systems](const auto& object) { HandTo(systems, object); });
}

}  // namespace Office
