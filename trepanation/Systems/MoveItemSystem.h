#pragma once
// Glides every spare item toward its place and turns it toward its anchor
// (operation/components/PartGlide.h); an item's scale is never changed.

#include "platform/ecs/Filter.h"
#include "platform/ecs/System.h"
#include "trepanation/Components/ItemComponent.h"

namespace Trepanation::Systems {

class MoveItemSystem final : public Platform::Ecs::System {
public:
    void Init() override;
    void Run() override;

private:
    Platform::Ecs::Filter<Components::ItemComponent> _itemFilter;
};

}  // namespace Trepanation::Systems
