#pragma once
// The teeth scene's HUD: the shared operation widgets and hint cursor
// (operation/hud/OperationHudUc.h) plus the choose-this and continue buttons.
//
// Its hint cursor only taps ("Click"), and Hide() ends all hints for the rest of
// the scene: the per-frame step stops, a running swipe stops and the pictures go
// off, while the cursor object stays active.

#include <glm/vec2.hpp>

#include "operation/hud/OperationHudUc.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"

namespace Teeth::SceneComponents {

class EmitterUc final : public Platform::Cloneable<EmitterUc, Operation::OperationHudUc> {
public:
    Platform::Ref<Platform::Button> chooseThisButton;  // shown while a new set sits in the mouth
    Platform::Ref<Platform::Button> nextButton;        // the finish screen's continue button

    EmitterUc() : Cloneable(TouchTest::PointerDown) {}

    // A tap hint at a screen point (pixels, origin bottom left).
    void SetCursorPosition(glm::vec2 position) {
        PlaceCursor(position);
        PlayClick();
    }
    void Hide() { StopHints(); }
};

}  // namespace Teeth::SceneComponents
