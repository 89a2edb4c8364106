#pragma once
// Glides every spare hand toward its place (operation/components/PartGlide.h),
// turning and scaling it toward its anchor. It runs before MoveSystem, so a
// decision of the picker is carried out in the next frame.

#include "limb/Components/HandComponent.h"
#include "platform/ecs/Filter.h"
#include "platform/ecs/System.h"

namespace Limb::Systems {

class MoveHandSystem final : public Platform::Ecs::System {
public:
    void Init() override;
    void Run() override;

private:
    Platform::Ecs::Filter<Components::HandComponent> _handFilter;
};

}  // namespace Limb::Systems
