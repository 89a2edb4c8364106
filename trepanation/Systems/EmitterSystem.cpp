/*
 * Connects the HUD's buttons to the operation and reacts to its progress. Init wires the buttons
 * to handlers and Teardown unwires them; Run shows the choose button while an item is seated, and
 * handles completion once. Pressing that button adds FastenEvent, which ends the seating checks in
 * Run. The handlers look the HUD up again through its reference and do without it if it is gone.
 */
#include "trepanation/Systems/EmitterSystem.h"

#include <utility>

#include "operation/components/Glide.h"
#include "operation/components/Markers.h"
#include "operation/hud/FinishScreen.h"
#include "operation/hud/HudControls.h"
#include "platform/ecs/World.h"
#include "shell/SceneComponents/AnalyticsManager.h"
#include "shell/SceneComponents/LevelManager.h"
#include "trepanation/SceneComponents/SoundManager.h"

namespace Trepanation::Systems {
using Operation::HudControls::Unwire;
using Operation::HudControls::Wire;

void EmitterSystem::Init() {
    _world = &GetWorld();
    SceneComponents::EmitterUc& hud = Require<SceneComponents::EmitterUc>();
    _emitterUc = Platform::Ref<SceneComponents::EmitterUc>(hud);
    _itemFilter = _world->Filter<Components::ItemComponent>();
    _fastenFilter = _world->Filter<Components::FastenEvent>();
    _completedFilter = _world->Filter<Components::CompletedEvent>();

    Wire(hud.pauseButton, [this] { OnPause(); });
    Operation::HudControls::SetPicture(hud.soundButton, SceneComponents::SoundManager::Instance().GetMuteSprite());
    Wire(hud.soundButton, [this] { OnSound(); });
    Wire(hud.chooseThisButton, [this] { OnChooseThis(); });
    Wire(hud.finishButton, [this] { OnFinish(); });
}

// The wired handlers capture this system's pointer, so they must be removed before the system goes
// away, or a later click would call into a dead object.
void EmitterSystem::Teardown() {
    if (SceneComponents::EmitterUc* hud = _emitterUc.Get()) {
        Unwire(hud->pauseButton);
        Unwire(hud->soundButton);
        Unwire(hud->chooseThisButton);
        Unwire(hud->finishButton);
    }
}

void EmitterSystem::Run() {
    SceneComponents::EmitterUc* hud = _emitterUc.Get();
    if (!_completedFilter.IsEmpty()) {
        if (!_showInterface) {
            // Set first: a fill that fails is reported once, not every frame.
            _showInterface = true;
            ::SceneComponents::LevelManager::Instance().SetTrepanationComplete();
            if (hud != nullptr) Operation::FinishScreen::Fill(*hud);
        }
        // Has its own flag, so if filling the finish screen throws, the win sound still plays in
        // the next frame.
        if (!_playWin) {
            SceneComponents::SoundManager::Instance().PlayWin(0.0f);
            _playWin = true;
        }
    }
    // From here on the choose button is left alone; otherwise the item still seated would show it
    // again after OnChooseThis hid it.
    if (!_fastenFilter.IsEmpty()) return;

    const bool seated = Seated();
    if (hud != nullptr) Operation::HudControls::SetShown(hud->chooseThisButton, seated);
    // Reacts only to the change from not seated to seated. An item that stays put is silent, but
    // one seated after a frame with none brings a new reaction.
    if (seated && !_prevConnected) SceneComponents::SoundManager::Instance().PlayZombieReaction(0.0f);
    _prevConnected = seated;
}

// Some item is in the head and has come to rest on its target.
bool EmitterSystem::Seated() const {
    for (auto [entity, item] : _itemFilter) {
        const Platform::Transform* transform = item.Transform.Get();
        // Both tests are needed: an attached item may still be gliding, and an item at rest may
        // not be attached.
        if (item.Attached && transform != nullptr &&
            Operation::Arrived(transform->Position(), item.NewPosition, Tolerance))
            return true;
    }
    return false;
}

void EmitterSystem::OnPause() {
    if (SceneComponents::EmitterUc* hud = _emitterUc.Get()) Operation::HudControls::TogglePause(_gamePause, *hud);
}

void EmitterSystem::OnSound() {
    SceneComponents::SoundManager& sound = SceneComponents::SoundManager::Instance();
    // Toggled before the sprite is read, so the button shows the new state.
    sound.MuteButton();
    if (SceneComponents::EmitterUc* hud = _emitterUc.Get())
        Operation::HudControls::SetPicture(hud->soundButton, sound.GetMuteSprite());
}

void EmitterSystem::OnChooseThis() {
    // The check keeps a second press from adding a second marker.
    if (_fastenFilter.IsEmpty()) Operation::AddMarker<Components::FastenEvent>(*_world);
    if (SceneComponents::EmitterUc* hud = _emitterUc.Get())
        Operation::HudControls::SetShown(hud->chooseThisButton, false);
}

// The level end is reported before the next level is requested.
void EmitterSystem::OnFinish() {
    ::SceneComponents::AnalyticsManager::Instance().LevelEnd(LevelNumber);
    ::SceneComponents::LevelManager::Instance().LoadNextLevel();
}

}  // namespace Trepanation::Systems
