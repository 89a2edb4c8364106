#pragma once
// The limb scene's HUD: the shared operation widgets and hint cursor
// (operation/hud/OperationHudUc.h), the attach and continue buttons, and the screw
// progress bar that the spin step shows and fills. A touch is the pointer going
// down. Hide() and Show() switch the cursor object off and on; a swipe under way
// keeps moving the hidden cursor.

#include <cstdint>

#include <glm/vec2.hpp>

#include "operation/hud/OperationHudUc.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace Limb::SceneComponents {

class EmitterUc final : public Platform::Cloneable<EmitterUc, Operation::OperationHudUc> {
public:
    enum class AnimationType : std::int32_t { Click = 0, Hold = 1 };

    Platform::Ref<Platform::Button> attachButton;   // shown while a new hand sits at the arm
    Platform::Ref<Platform::Image> barForeground;   // fill of the screw progress bar
    Platform::Ref<Platform::GameObject> barParent;  // the screw progress bar as a whole
    Platform::Ref<Platform::Button> nextButton;     // the finish screen's continue button

    EmitterUc() : Cloneable(TouchTest::PointerDown) {}
    EmitterUc(const EmitterUc& other) = default;

    // A tap (Click) or press-and-hold (Hold) hint at a screen point (pixels, origin
    // bottom left). A hold starts a new PlayAfter routine on every call.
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

}  // namespace Limb::SceneComponents
