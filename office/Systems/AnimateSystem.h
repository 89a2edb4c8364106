#pragma once
// Swaps an old office piece for a new one: for each entity that carries both a
// ReadyToAnimateEvent and an AnimateEvent, the old piece shrinks to nothing at
// scaleSpeed, then the new one grows to full size, then the entity goes. Swaps
// run one after another, in the order they were asked for.

#include "office/Components/AnimateEvent.h"
#include "office/Components/ReadyToAnimateEvent.h"
#include "office/Data/OfficeData.h"
#include "platform/ecs/Filter.h"
#include "platform/ecs/System.h"

namespace Office::Systems {

class AnimateSystem final : public Platform::Ecs::System {
public:
    void Init() override;
    void Run() override;

private:
    const Data::OfficeData* _officeData = nullptr;
    Platform::Ecs::Filter<Components::ReadyToAnimateEvent, Components::AnimateEvent> _animateFilter;
};

}  // namespace Office::Systems
