#pragma once
// The turn after each staple: while a ZombieRotateAngleEvent exists the patient
// turns about its own up axis at zombieRotateSpeed. Step k ends in the first
// frame past k × (360 / staplesCount, in whole degrees) of the running total: the
// marker goes and the next staple may start. The frame in which the total passes
// a full circle makes the trepanation's CompletedEvent.

#include "platform/ecs/Filter.h"
#include "platform/ecs/System.h"
#include "trepanation/Components/CompletedEvent.h"
#include "trepanation/Components/ZombieComponent.h"
#include "trepanation/Components/ZombieRotateAngleEvent.h"
#include "trepanation/Data/TrepanationData.h"

namespace Trepanation::Systems {

class ZombieRotateAngleSystem final : public Platform::Ecs::System {
public:
    static constexpr float FullTurn = 360.0f;

    // 360 / staplesCount with the remainder dropped; 0 for no staples.
    static int StepSize(int staplesCount) { return staplesCount > 0 ? 360 / staplesCount : 0; }

    void Init() override;
    void Run() override;

    float RotateAngle() const { return _rotateAngle; }
    int StaplesCount() const { return _staplesCount; }

private:
    const Data::TrepanationData* _trepanationData = nullptr;
    Platform::Ecs::World* _world = nullptr;
    Platform::Ecs::Filter<Components::ZombieComponent> _zombieFilter;
    Platform::Ecs::Filter<Components::ZombieRotateAngleEvent> _zombieRotateAngleFilter;
    Platform::Ecs::Filter<Components::CompletedEvent> _completedFilter;
    float _rotateAngle = 0.0f;  // degrees turned while stapling (the grinding turn is apart)
    int _staplesCount = 1;      // the step being turned now, from 1
};

}  // namespace Trepanation::Systems
