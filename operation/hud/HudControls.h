#pragma once
// HUD steps the three operation scenes share: button pictures, the pause
// handler, showing and hiding buttons.

#include <utility>

#include "operation/hud/OperationHudUc.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"

namespace Operation::HudControls {

// The button's picture (the sprite of its image).
inline void SetPicture(const Platform::Ref<Platform::Button>& button, const Platform::SpritePtr& sprite) {
    if (Platform::Button* target = button.Get())
        if (Platform::Image* image = target->image()) image->sprite = sprite;
}

// Pause handler: toggles the pause flag and the time scale together, and shows the
// play picture while paused.
inline void TogglePause(bool& gamePause, OperationHudUc& hud) {
    const bool wasPaused = gamePause;
    gamePause = !gamePause;
    Platform::Time::SetTimeScale(wasPaused ? 1.0f : 0.0f);
    SetPicture(hud.pauseButton, gamePause ? hud.playSprite : hud.pauseSprite);
}

// Hides or shows a button (its object).
inline void SetShown(const Platform::Ref<Platform::Button>& button, bool shown) {
    if (Platform::Button* target = button.Get()) target->gameObject().SetActive(shown);
}

// Adds a press listener to a button that may be missing from the HUD; Unwire
// takes every listener off again when the scene's systems go.
template <class Handler>
void Wire(const Platform::Ref<Platform::Button>& button, Handler handler) {
    if (Platform::Button* target = button.Get()) target->onClick.AddListener(std::move(handler));
}

inline void Unwire(const Platform::Ref<Platform::Button>& button) {
    if (Platform::Button* target = button.Get()) target->onClick.RemoveAllListeners();
}

}  // namespace Operation::HudControls
