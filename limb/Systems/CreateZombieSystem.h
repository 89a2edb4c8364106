#pragma once
// First of the limb pipeline: reports the level start, places today's patient
// turned by LimbData.zombieRotation, mounts the teeth chosen today (or the scene's
// default teeth) and the old hand on its spring, holds the spring hand to the
// patient's body bone, and makes the one patient entity.

#include "platform/ecs/System.h"

namespace Limb::Systems {

class CreateZombieSystem final : public Platform::Ecs::System {
public:
    static constexpr int LevelNumber = 2;  // the limb operation's level for analytics

    void Init() override;
};

}  // namespace Limb::Systems
