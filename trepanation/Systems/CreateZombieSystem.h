#pragma once
// First of the trepanation pipeline: reports the level start, places today's
// patient turned by the scene's rotation, with the teeth chosen today (else the
// scene's default teeth) and the hand chosen today (else its own), and makes the
// one patient entity.

#include "platform/ecs/System.h"

namespace Trepanation::Systems {

class CreateZombieSystem final : public Platform::Ecs::System {
public:
    static constexpr int LevelNumber = 3;  // the trepanation's level for analytics

    void Init() override;
};

}  // namespace Trepanation::Systems
