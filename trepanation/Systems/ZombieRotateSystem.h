#pragma once
// Turns the patient while the grinder works (a ZombieRotateEvent exists), about
// its own up axis at zombieRotateSpeed. The turn adds up over all holds; the
// frame in which the total passes a full circle (exactly 360 is not enough)
// opens the skull (ExtractionEvent), and the turning stops for good.

#include "platform/ecs/Filter.h"
#include "platform/ecs/System.h"
#include "trepanation/Components/ExtractionEvent.h"
#include "trepanation/Components/ZombieComponent.h"
#include "trepanation/Components/ZombieRotateEvent.h"
#include "trepanation/Data/TrepanationData.h"

namespace Trepanation::Systems {

class ZombieRotateSystem final : public Platform::Ecs::System {
public:
    static constexpr float FullTurn = 360.0f;

    void Init() override;
    void Run() override;

    float RotateAngle() const { return _rotateAngle; }
    float Progress() const { return _progress; }

private:
    Platform::Ecs::World* _world = nullptr;
    const Data::TrepanationData* _trepanationData = nullptr;
    Platform::Ecs::Filter<Components::ZombieComponent> _zombieFilter;
    Platform::Ecs::Filter<Components::ZombieRotateEvent> _zombieRotateFilter;
    Platform::Ecs::Filter<Components::ExtractionEvent> _extractionFilter;
    float _rotateAngle = 0.0f;  // degrees turned so far, over all holds; never reset
    float _progress = 0.0f;     // _rotateAngle / 360
};

}  // namespace Trepanation::Systems
