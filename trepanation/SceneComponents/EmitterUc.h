#pragma once
// The trepanation scene's HUD: the shared operation widgets and hint cursor
// (operation/hud/OperationHudUc.h) plus the choose-this and finish buttons.
//
// A touch is the pointer being held: the grinder and the stapler are worked by
// holding, so the cursor stays hidden for as long as the hold lasts. The cursor
// shows a tap or a press-and-hold; Hide() and Show() switch the cursor object
// off and on, and a swipe under way keeps moving it while it is hidden.

#include <cstdint>

#include <glm/vec2.hpp>

#include "operation/hud/OperationHudUc.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"

namespace Trepanation::SceneComponents {

class EmitterUc final : public Platform::Cloneable<EmitterUc, Operation::OperationHudUc> {
public:
    enum class AnimationType : std::int32_t { Click = 0, Hold = 1 };

    Platform::Ref<Platform::Button> chooseThisButton;  // shown while a new item sits in the open head
    Platform::Ref<Platform::Button> finishButton;      // the finish screen's continue button

    EmitterUc() : Cloneable(TouchTest::PointerHeld) {}
    EmitterUc(const EmitterUc& other) = default;

    // A tap or hold hint at a screen point (pixels, origin bottom left).
    void SetCursorPosition(glm::vec2 position, AnimationType animationType) {
        PlaceCursor(position);
        if (animationType == AnimationType::Click) {
            PlayClick();
        } else {
            StartHoldHint();
        }
    }
    void Hide() { SetCursorActive(false); }
    void Show() { SetCursorActive(true); }
};

}  // namespace Trepanation::SceneComponents
