/*
 * Connects the HUD buttons to the game for as long as the system is initialised. Init wires four
 * handlers that capture this system, and Teardown unwires the same four. The choose press is the
 * one the other systems react to: it hands the teeth data to ZombieManager and adds
 * CompletedEvent, which the camera, picking and gliding systems watch through filters. Moving on
 * to the next level is a separate press.
 */
#include "teeth/Systems/EmitterSystem.h"

#include "operation/components/Markers.h"
#include "operation/hud/HudControls.h"
#include "platform/ecs/World.h"
#include "platform/log/Log.h"
#include "shell/SceneComponents/AnalyticsManager.h"
#include "shell/SceneComponents/LevelManager.h"
#include "shell/SceneComponents/TeethIformation.h"
#include "shell/SceneComponents/ZombieManager.h"
#include "teeth/Components/CompletedEvent.h"
#include "teeth/SceneComponents/SoundManager.h"

namespace Teeth::Systems {
using Operation::HudControls::Unwire;
using Operation::HudControls::Wire;

void EmitterSystem::Init() {
    _world = &GetWorld();
    SceneComponents::EmitterUc& hud = Require<SceneComponents::EmitterUc>();
    _emitterUc = Platform::Ref<SceneComponents::EmitterUc>(hud);
    _toothFilter = _world->Filter<Components::ToothComponent>();

    Wire(hud.pauseButton, [this] { OnPause(); });
    Operation::HudControls::SetPicture(hud.soundButton, SceneComponents::SoundManager::Instance().GetMuteSprite());
    Wire(hud.soundButton, [this] { OnSound(); });
    Wire(hud.chooseThisButton, [this] { OnChooseThis(); });
    Wire(hud.nextButton, [this] { OnNext(); });
}

void EmitterSystem::Teardown() {
    // The HUD object may be gone before this system, and then there is nothing left to unwire.
    if (SceneComponents::EmitterUc* hud = _emitterUc.Get()) {
        Unwire(hud->pauseButton);
        Unwire(hud->soundButton);
        Unwire(hud->chooseThisButton);
        Unwire(hud->nextButton);
    }
}

void EmitterSystem::OnPause() {
    if (SceneComponents::EmitterUc* hud = _emitterUc.Get()) Operation::HudControls::TogglePause(_gamePause, *hud);
}

void EmitterSystem::OnSound() {
    SceneComponents::SoundManager& sound = SceneComponents::SoundManager::Instance();
    // Comes before GetMuteSprite, so that the picture is read after the press has taken effect.
    sound.MuteButton();
    if (SceneComponents::EmitterUc* hud = _emitterUc.Get())
        Operation::HudControls::SetPicture(hud->soundButton, sound.GetMuteSprite());
}

void EmitterSystem::OnChooseThis() {
    const Components::ToothComponent* chosen = nullptr;
    for (auto [entity, tooth] : _toothFilter) {
        // The first set flagged InMouth is taken and the search stops, so a second flagged set
        // would be ignored.
        if (tooth.InMouth) {
            chosen = &tooth;
            break;
        }
    }
    if (chosen == nullptr) return;  // nothing in the mouth: the press does nothing

    const Platform::GameObject* prefab = chosen->ToothPrefab.Get();
    const ::SceneComponents::TeethIformation* information =
        prefab ? prefab->GetComponent<::SceneComponents::TeethIformation>() : nullptr;
    // Missing information does not stop the operation: zombieTooth keeps its former value and the
    // steps below still mark completion.
    if (information != nullptr) {
        ::SceneComponents::ZombieManager::Instance().zombieTooth = information->teethStruct;
    } else {
        Platform::Log::Error(
            "the chosen teeth carry no TeethIformation: the later operations keep their default teeth");
    }
    Operation::AddMarker<Components::CompletedEvent>(*_world);
    SceneComponents::SoundManager::Instance().PlayWin(0.0f);
    ::SceneComponents::LevelManager::Instance().SetTeethComplete();
    // ToothMoveSystem no longer updates this button once CompletedEvent exists, so it has to be
    // hidden here.
    if (SceneComponents::EmitterUc* hud = _emitterUc.Get())
        Operation::HudControls::SetShown(hud->chooseThisButton, false);
}

void EmitterSystem::OnNext() {
    ::SceneComponents::AnalyticsManager::Instance().LevelEnd(LevelNumber);
    ::SceneComponents::LevelManager::Instance().LoadNextLevel();
}

}  // namespace Teeth::Systems
