/*
 * Adds each frame's turn to one running total and checks it against two limits: passing the
 * current step's end removes the turn marker, passing the full circle adds the marker that stops
 * later runs.
 */
#include "trepanation/Systems/ZombieRotateAngleSystem.h"

#include "operation/components/Markers.h"
#include "platform/ecs/World.h"
#include "platform/time/Time.h"
#include "trepanation/Systems/PatientTurn.h"
#include "trepanation/Systems/TransientMarkers.h"

namespace Trepanation::Systems {

void ZombieRotateAngleSystem::Init() {
    _trepanationData = &Require<Data::TrepanationData>();
    _world = &GetWorld();
    _zombieFilter = _world->Filter<Components::ZombieComponent>();
    _zombieRotateAngleFilter = _world->Filter<Components::ZombieRotateAngleEvent>();
    _completedFilter = _world->Filter<Components::CompletedEvent>();
}

void ZombieRotateAngleSystem::Run() {
    if (_zombieRotateAngleFilter.IsEmpty() || !_completedFilter.IsEmpty()) return;
    const float step = _trepanationData->zombieRotateSpeed * Platform::Time::DeltaTime();
    const int stepSize = StepSize(_trepanationData->staplesCount);
    for (auto [entity, zombie] : _zombieFilter) {
        if (Platform::Transform* patient = zombie.Transform.Get()) TurnAboutOwnUp(*patient, step);
        // Grows even when the patient's Transform is missing, so steps still end; it grows once
        // per zombie, so the limits fit a single patient.
        _rotateAngle += step;
        if (_rotateAngle / FullTurn > 1.0f) Operation::AddMarker<Components::CompletedEvent>(*_world);
        // The running total, not the step's own share: overshoot never adds up.
        if (_rotateAngle > static_cast<float>(stepSize * _staplesCount)) {
            RemoveMarkers(*_world, _zombieRotateAngleFilter);
            // With 8 staples stepSize is 45: step 1 ends past 45, then the count of 2 moves the
            // limit to 90.
            ++_staplesCount;
        }
    }
}

}  // namespace Trepanation::Systems
