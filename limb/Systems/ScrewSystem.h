#pragma once
// The screw: made at LimbData.screwPosition at scene start; once the new hand is
// confirmed it glides (rate 10) to the patient's screwPoint and takes its
// rotation every frame, until the spin takes it over.

#include "limb/Components/HandSelectedEvent.h"
#include "limb/Components/ScrewComponent.h"
#include "limb/Components/ZombieComponent.h"
#include "limb/Data/LimbData.h"
#include "platform/ecs/Filter.h"
#include "platform/ecs/System.h"

namespace Limb::Systems {

class ScrewSystem final : public Platform::Ecs::System {
public:
    static constexpr float GlideRate = 10.0f;

    void Init() override;
    void Run() override;

private:
    Platform::Ecs::Filter<Components::ScrewComponent> _screwFilter;
    Platform::Ecs::Filter<Components::ZombieComponent> _zombieFilter;
    Platform::Ecs::Filter<Components::HandSelectedEvent> _handSelectedFilter;
};

}  // namespace Limb::Systems
