#pragma once
// First of the teeth pipeline: reports the level start, places today's patient
// with its hand, and makes the one patient entity.

#include "platform/ecs/System.h"

namespace Teeth::Systems {

class CreateZombieSystem final : public Platform::Ecs::System {
public:
    static constexpr int LevelNumber = 1;  // the teeth operation's level for analytics

    void Init() override;
};

}  // namespace Teeth::Systems
