#pragma once
// Slides the tray of new hands in (rate LimbData.traySpeed) once the old hand is
// off, and back to its start once the new hand is confirmed.

#include "limb/Components/DetachedEvent.h"
#include "limb/Components/HandSelectedEvent.h"
#include "limb/Components/TrayComponent.h"
#include "limb/Data/LimbData.h"
#include "platform/ecs/Filter.h"
#include "platform/ecs/System.h"

namespace Limb::Systems {

class MoveTraySystem final : public Platform::Ecs::System {
public:
    void Init() override;
    void Run() override;

private:
    const Data::LimbData* _limbData = nullptr;
    Platform::Ecs::Filter<Components::TrayComponent> _trayFilter;
    Platform::Ecs::Filter<Components::HandSelectedEvent> _handSelectedFilter;
    Platform::Ecs::Filter<Components::DetachedEvent> _detachedEvent;
};

}  // namespace Limb::Systems
