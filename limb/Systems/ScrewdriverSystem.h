#pragma once
// The screwdriver: made at LimbData.screwdriverPosition at scene start; once the
// new hand is confirmed it glides (rate 10) to the patient's screwdriverPoint and
// takes its rotation, and counts as Ready from the frame after the one that
// began within Tolerance of the point on every axis. Once the screw is in it
// glides back to where it came from.

#include "limb/Components/CompletedEvent.h"
#include "limb/Components/HandSelectedEvent.h"
#include "limb/Components/ScrewdriverComponent.h"
#include "limb/Components/ZombieComponent.h"
#include "limb/Data/LimbData.h"
#include "platform/ecs/Filter.h"
#include "platform/ecs/System.h"

namespace Limb::Systems {

class ScrewdriverSystem final : public Platform::Ecs::System {
public:
    static constexpr float Tolerance = 0.01f;
    static constexpr float GlideRate = 10.0f;

    void Init() override;
    void Run() override;

private:
    const Data::LimbData* _limbData = nullptr;
    Platform::Ecs::Filter<Components::ScrewdriverComponent> _screwdriverFilter;
    Platform::Ecs::Filter<Components::ZombieComponent> _zombieFilter;
    Platform::Ecs::Filter<Components::HandSelectedEvent> _handSelectedFilter;
    Platform::Ecs::Filter<Components::CompletedEvent> _completedFilter;
};

}  // namespace Limb::Systems
