/*
 * Sums the turn made while the grinding marker exists and derives a progress fraction from it;
 * passing one full circle adds the marker that makes later runs return early.
 */
#include "trepanation/Systems/ZombieRotateSystem.h"

#include "operation/components/Markers.h"
#include "platform/ecs/World.h"
#include "platform/time/Time.h"
#include "trepanation/Systems/PatientTurn.h"

namespace Trepanation::Systems {

void ZombieRotateSystem::Init() {
    _world = &GetWorld();
    _trepanationData = &Require<Data::TrepanationData>();
    _zombieFilter = _world->Filter<Components::ZombieComponent>();
    _zombieRotateFilter = _world->Filter<Components::ZombieRotateEvent>();
    _extractionFilter = _world->Filter<Components::ExtractionEvent>();
}

void ZombieRotateSystem::Run() {
    if (_zombieRotateFilter.IsEmpty() || !_extractionFilter.IsEmpty()) return;
    const float step = _trepanationData->zombieRotateSpeed * Platform::Time::DeltaTime();
    for (auto [entity, zombie] : _zombieFilter) {
        if (Platform::Transform* patient = zombie.Transform.Get()) TurnAboutOwnUp(*patient, step);
        _rotateAngle += step;
        // Can end slightly above 1, since the last step is not clamped: a total of 362 gives about
        // 1.006.
        _progress = _rotateAngle / FullTurn;
        if (_progress > 1.0f) Operation::AddMarker<Components::ExtractionEvent>(*_world);
    }
}

}  // namespace Trepanation::Systems
