/*
 * Moves each tray toward one of two positions in the limb data, chosen anew every frame from the
 * markers. Before the old hand is detached the trays are left untouched.
 */
#include "limb/Systems/MoveTraySystem.h"

#include "operation/tray/Tray.h"
#include "platform/ecs/World.h"
#include "platform/time/Time.h"

namespace Limb::Systems {

void MoveTraySystem::Init() {
    _limbData = &Require<Data::LimbData>();
    _trayFilter = GetWorld().Filter<Components::TrayComponent>();
    _handSelectedFilter = GetWorld().Filter<Components::HandSelectedEvent>();
    _detachedEvent = GetWorld().Filter<Components::DetachedEvent>();
}

void MoveTraySystem::Run() {
    if (_detachedEvent.IsEmpty()) return;
    // The hand-selected marker alone flips the target, so a tray still sliding in turns back from
    // wherever it is.
    const glm::vec3 target = _handSelectedFilter.IsEmpty() ? _limbData->trayPosition : _limbData->trayStartPosition;
    const float dt = Platform::Time::DeltaTime();
    for (auto [entity, tray] : _trayFilter)
        if (Platform::Transform* transform = tray.Transform.Get())
            Operation::Tray::Slide(*transform, target, _limbData->traySpeed, dt);
}

}  // namespace Limb::Systems
