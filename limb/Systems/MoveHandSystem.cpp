/*
 * Advances all hand components by one glide step per frame, under one shared set of rules. The
 * hand's own component supplies the state, so this system keeps nothing but its filter.
 */
#include "limb/Systems/MoveHandSystem.h"

#include "operation/components/PartGlide.h"
#include "platform/ecs/World.h"
#include "platform/time/Time.h"

namespace Limb::Systems {

void MoveHandSystem::Init() { _handFilter = GetWorld().Filter<Components::HandComponent>(); }

void MoveHandSystem::Run() {
    Operation::PartGlideRules rules;
    rules.FollowScale = true;
    rules.FloorAtTrayPoint = false;
    const float dt = Platform::Time::DeltaTime();
    for (auto [entity, hand] : _handFilter) {
        glm::vec3 target(0.0f);
        Operation::GlidePart(hand, dt, rules, target);
    }
}

}  // namespace Limb::Systems
