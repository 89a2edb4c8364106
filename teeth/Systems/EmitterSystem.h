#pragma once
// Wires the teeth HUD's buttons when the pipeline initialises: pause, sound, the
// choose-this button (the chosen teeth go to the roster, the operation is done)
// and the finish screen's continue button. Its per-frame part runs inside
// ToothMoveSystem, right after each set's move.

#include "platform/ecs/Filter.h"
#include "platform/ecs/System.h"
#include "platform/scene/Ref.h"
#include "teeth/Components/ToothComponent.h"
#include "teeth/SceneComponents/EmitterUc.h"

namespace Teeth::Systems {

class EmitterSystem final : public Platform::Ecs::System {
public:
    static constexpr int LevelNumber = 1;

    void Init() override;
    // Drops the listeners this system added, so no press reaches a system that is gone.
    void Teardown() override;

    // The handlers, as the buttons call them.
    void OnPause();
    void OnSound();
    void OnChooseThis();
    void OnNext();

    bool GamePause() const { return _gamePause; }

private:
    Platform::Ecs::World* _world = nullptr;
    Platform::Ref<SceneComponents::EmitterUc> _emitterUc;
    Platform::Ecs::Filter<Components::ToothComponent> _toothFilter;
    bool _gamePause = false;
};

}  // namespace Teeth::Systems
