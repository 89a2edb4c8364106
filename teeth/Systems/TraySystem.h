#pragma once
// The tray of new teeth: made off-screen at scene start with three distinct sets
// drawn from TeethData.teeth, one per spawn point; it slides in (rate 10) once the
// teeth are out and back out once the choice is confirmed.

#include "platform/ecs/Filter.h"
#include "platform/ecs/System.h"
#include "teeth/Components/CompletedEvent.h"
#include "teeth/Components/ToothlessEvent.h"
#include "teeth/Components/TrayComponent.h"
#include "teeth/Data/TeethData.h"

namespace Teeth::Systems {

class TraySystem final : public Platform::Ecs::System {
public:
    static constexpr int TeethOffered = 3;
    static constexpr float SlideRate = 10.0f;

    void Init() override;
    void Run() override;

private:
    const Data::TeethData* _teethData = nullptr;
    Platform::Ecs::World* _world = nullptr;
    Platform::Ecs::Filter<Components::ToothlessEvent> _toothlessFilter;
    Platform::Ecs::Filter<Components::CompletedEvent> _completedFilter;
    Platform::Ecs::Filter<Components::TrayComponent> _trayFilter;
};

}  // namespace Teeth::Systems
