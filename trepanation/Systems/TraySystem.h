#pragma once
// The tray of new items: made off to the side at scene start, turned by
// trayRotation, with one item per spawn point drawn from trayItems without
// repetition. It slides to its insert position (rate 5) once the brain is out
// and back once the item is fastened; the items ride along on their spawn points.

#include "platform/ecs/Filter.h"
#include "platform/ecs/System.h"
#include "trepanation/Components/FastenEvent.h"
#include "trepanation/Components/InsertEvent.h"
#include "trepanation/Components/TrayComponent.h"
#include "trepanation/Data/TrepanationData.h"

namespace Trepanation::Systems {

class TraySystem final : public Platform::Ecs::System {
public:
    static constexpr float SlideRate = 5.0f;

    void Init() override;
    void Run() override;

private:
    const Data::TrepanationData* _trepanationData = nullptr;
    Platform::Ecs::World* _world = nullptr;
    Platform::Ecs::Filter<Components::InsertEvent> _insertFilter;
    Platform::Ecs::Filter<Components::TrayComponent> _trayFilter;
    Platform::Ecs::Filter<Components::FastenEvent> _fastenFilter;
};

}  // namespace Trepanation::Systems
