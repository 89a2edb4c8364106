/*
 * Turns HUD presses into markers, sounds and level changes, and turns markers back into what the
 * HUD shows. Init has to come first, because Run and the handlers read the world, the filters and
 * the HUD reference it stores. OnAttach adds the HandSelectedEvent that ends the choosing phase in
 * Run, and a later CompletedEvent makes Run bring up the finish screen and wire OnNext. The HUD is
 * looked up again on each use, so a HUD that has gone away is skipped.
 */
#include "limb/Systems/EmitterSystem.h"

#include <utility>

#include "limb/SceneComponents/SoundManager.h"
#include "operation/components/Glide.h"
#include "operation/components/Markers.h"
#include "operation/hud/FinishScreen.h"
#include "operation/hud/HudControls.h"
#include "platform/ecs/World.h"
#include "shell/SceneComponents/AnalyticsManager.h"
#include "shell/SceneComponents/LevelManager.h"
#include "shell/SceneComponents/ZombieManager.h"

namespace Limb::Systems {
using Operation::HudControls::Unwire;
using Operation::HudControls::Wire;

void EmitterSystem::Init() {
    _world = &GetWorld();
    SceneComponents::EmitterUc& hud = Require<SceneComponents::EmitterUc>();
    _emitterUc = Platform::Ref<SceneComponents::EmitterUc>(hud);
    _handSelectedFilter = _world->Filter<Components::HandSelectedEvent>();
    _handFilter = _world->Filter<Components::HandComponent>();
    _completedFilter = _world->Filter<Components::CompletedEvent>();

    Wire(hud.pauseButton, [this] { OnPause(); });
    Operation::HudControls::SetPicture(hud.soundButton, SceneComponents::SoundManager::Instance().GetMuteSprite());
    Wire(hud.soundButton, [this] { OnSound(); });
    Wire(hud.attachButton, [this] { OnAttach(); });
    // The continue button is wired when the finish screen first shows.
}

void EmitterSystem::Teardown() {
    if (SceneComponents::EmitterUc* hud = _emitterUc.Get()) {
        Unwire(hud->pauseButton);
        Unwire(hud->soundButton);
        Unwire(hud->attachButton);
        Unwire(hud->nextButton);
    }
}

void EmitterSystem::Run() {
    SceneComponents::EmitterUc* hud = _emitterUc.Get();
    if (hud == nullptr) return;
    // CompletedEvent is added while HandSelectedEvent exists, so this test has to stand above the
    // early return below; under it, the finish screen would not show. _showInterface keeps the
    // block to one run.
    if (!_completedFilter.IsEmpty() && !_showInterface) {
        ::SceneComponents::LevelManager::Instance().SetLimbComplete();
        Operation::FinishScreen::Fill(*hud);
        _showInterface = true;
        Wire(hud->nextButton, [this] { OnNext(); });
    }
    if (!_handSelectedFilter.IsEmpty()) return;

    bool seated = false;
    for (auto [entity, hand] : _handFilter) {
        const Platform::Transform* transform = hand.Transform.Get();
        if (hand.Attached && transform != nullptr &&
            Operation::Arrived(transform->Position(), hand.NewPosition, Tolerance)) {
            seated = true;
            break;
        }
    }
    Operation::HudControls::SetShown(hud->attachButton, seated);
    // Plays on the change from not seated to seated: a hand that stays put is heard once, and one
    // taken away and brought back is heard again.
    if (seated && !_prevConnected) SceneComponents::SoundManager::Instance().PlayZombieReaction(0.0f);
    _prevConnected = seated;
}

void EmitterSystem::OnPause() {
    if (SceneComponents::EmitterUc* hud = _emitterUc.Get()) Operation::HudControls::TogglePause(_gamePause, *hud);
}

void EmitterSystem::OnSound() {
    SceneComponents::SoundManager& sound = SceneComponents::SoundManager::Instance();
    sound.MuteButton();
    if (SceneComponents::EmitterUc* hud = _emitterUc.Get())
        Operation::HudControls::SetPicture(hud->soundButton, sound.GetMuteSprite());
}

void EmitterSystem::OnAttach() {
    // A second press finds the marker present and adds no duplicate, though it still sets the hand
    // index again.
    if (_handSelectedFilter.IsEmpty()) Operation::AddMarker<Components::HandSelectedEvent>(*_world);
    int index = 0;  // no attached hand: the press still confirms, with hand 0
    for (auto [entity, hand] : _handFilter) {
        if (hand.Attached) {
            index = hand.HandIndex;
            break;
        }
    }
    ::SceneComponents::ZombieManager::Instance().SetHandIndex(index);
    // Run returns before its own SetShown once the marker exists, so the button has to be hidden
    // here or it would stay up.
    if (SceneComponents::EmitterUc* hud = _emitterUc.Get()) Operation::HudControls::SetShown(hud->attachButton, false);
}

void EmitterSystem::OnNext() {
    // Without this guard a double press would report the level's end twice and load a level twice.
    if (_buttonClick) return;
    ::SceneComponents::AnalyticsManager::Instance().LevelEnd(LevelNumber);
    ::SceneComponents::LevelManager::Instance().LoadNextLevel();
    _buttonClick = true;
}

}  // namespace Limb::Systems
