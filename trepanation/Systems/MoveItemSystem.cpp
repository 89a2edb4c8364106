/*
 * Moves the spare items one glide step per frame through the shared part glide, with scale
 * following and the tray point floor switched off.
 */
#include "trepanation/Systems/MoveItemSystem.h"

#include "operation/components/PartGlide.h"
#include "platform/ecs/World.h"
#include "platform/time/Time.h"

namespace Trepanation::Systems {

void MoveItemSystem::Init() { _itemFilter = GetWorld().Filter<Components::ItemComponent>(); }

void MoveItemSystem::Run() {
    Operation::PartGlideRules rules;
    rules.FollowScale = false;
    rules.FloorAtTrayPoint = false;
    const float dt = Platform::Time::DeltaTime();
    for (auto [entity, item] : _itemFilter) {
        // Filled in for GlidePart's signature; it is not read here.
        glm::vec3 target(0.0f);
        Operation::GlidePart(item, dt, rules, target);
    }
}

}  // namespace Trepanation::Systems
