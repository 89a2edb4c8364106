#pragma once
// The tray of new hands: made off-screen at scene start, one spare per spawn point,
// drawn without repetition from the patient's trayHandPrefabs. Each spare keeps the
// handId of its HandIndexUc as its HandIndex. MoveTraySystem slides it.

#include "platform/ecs/System.h"

namespace Limb::Systems {

class CreateTraySystem final : public Platform::Ecs::System {
public:
    void Init() override;
};

}  // namespace Limb::Systems
