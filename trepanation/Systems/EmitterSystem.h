#pragma once
// The trepanation HUD's logic. At initialisation it wires pause, sound, the
// choose-this button (FastenEvent: the head is closed and stapled) and the finish
// screen's continue button. Every frame until the item is fastened it shows the
// choose-this button exactly while an item rests in the open head, with a
// reaction sound each time one comes to rest there. Once the operation is done
// it marks the trepanation done, fills and shows the finish screen and plays the
// win sound, each once.

#include "platform/ecs/Filter.h"
#include "platform/ecs/System.h"
#include "platform/scene/Ref.h"
#include "trepanation/Components/CompletedEvent.h"
#include "trepanation/Components/FastenEvent.h"
#include "trepanation/Components/ItemComponent.h"
#include "trepanation/SceneComponents/EmitterUc.h"

namespace Trepanation::Systems {

class EmitterSystem final : public Platform::Ecs::System {
public:
    static constexpr int LevelNumber = 3;
    static constexpr float Tolerance = 0.01f;  // per axis: an item this close to its target rests there

    void Init() override;
    void Run() override;
    // Drops the listeners this system added, so no press reaches a system that is gone.
    void Teardown() override;

    // The handlers, as the buttons call them.
    void OnPause();
    void OnSound();
    void OnChooseThis();
    void OnFinish();

    bool GamePause() const { return _gamePause; }
    bool PrevConnected() const { return _prevConnected; }
    bool InterfaceShown() const { return _showInterface; }

private:
    bool Seated() const;

    Platform::Ecs::World* _world = nullptr;
    Platform::Ref<SceneComponents::EmitterUc> _emitterUc;
    Platform::Ecs::Filter<Components::ItemComponent> _itemFilter;
    Platform::Ecs::Filter<Components::FastenEvent> _fastenFilter;
    Platform::Ecs::Filter<Components::CompletedEvent> _completedFilter;
    bool _prevConnected = false;  // an item rested in the head in the last frame evaluated
    bool _playWin = false;        // the win sound was started
    bool _showInterface = false;  // the finish screen is up
    bool _gamePause = false;
};

}  // namespace Trepanation::Systems
