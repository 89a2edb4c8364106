#pragma once
// The limb HUD's logic. At initialisation it wires pause, sound and the attach
// button; every frame, until the new hand is confirmed, it shows the attach button
// while an attached hand rests at the arm (within Tolerance on every axis) and
// plays a reaction when one newly comes to rest there. Once the screw is in it
// marks the limb done, fills and shows the finish screen and wires its continue
// button, which acts once.

#include "limb/Components/CompletedEvent.h"
#include "limb/Components/HandComponent.h"
#include "limb/Components/HandSelectedEvent.h"
#include "limb/SceneComponents/EmitterUc.h"
#include "platform/ecs/Filter.h"
#include "platform/ecs/System.h"
#include "platform/scene/Ref.h"

namespace Limb::Systems {

class EmitterSystem final : public Platform::Ecs::System {
public:
    static constexpr int LevelNumber = 2;
    static constexpr float Tolerance = 0.01f;

    void Init() override;
    void Run() override;
    // Drops the listeners this system added, so no press reaches a system that is gone.
    void Teardown() override;

    // The handlers, as the buttons call them.
    void OnPause();
    void OnSound();
    void OnAttach();
    void OnNext();

    bool GamePause() const { return _gamePause; }
    bool PrevConnected() const { return _prevConnected; }
    bool InterfaceShown() const { return _showInterface; }

private:
    Platform::Ecs::World* _world = nullptr;
    Platform::Ecs::Filter<Components::HandSelectedEvent> _handSelectedFilter;
    Platform::Ecs::Filter<Components::HandComponent> _handFilter;
    Platform::Ecs::Filter<Components::CompletedEvent> _completedFilter;
    Platform::Ref<SceneComponents::EmitterUc> _emitterUc;
    bool _prevConnected = false;  // a hand rested at the arm in the last frame evaluated
    bool _buttonClick = false;    // the continue button has acted
    bool _showInterface = false;  // the finish screen is up
    bool _gamePause = false;
};

}  // namespace Limb::Systems
