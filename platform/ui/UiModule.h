#pragma once
// The HUD service. In the frame's HUD step it hit-tests the pointer against the
// canvases and delivers button clicks: a button's listeners run when the pointer
// goes up over the button it went down on, while that button is clickable. The
// raw pointer state stays untouched for game code; IsPointerOverWidget tells the
// game whether the pointer is over the HUD, should it want to ignore such taps.
//
// Hit order: canvases by sortOrder (ties: the later canvas on top); inside a
// canvas, later siblings are on top of earlier ones and children on top of their
// parent. The topmost enabled raycast-target graphic under the pointer takes it;
// the click goes to the first enabled Button on that graphic's object or above it,
// so a button's label or icon never swallows its click.
//
// Keys: a key that went down presses the topmost button bound to it that is
// clickable and showing its picture (Button::TakesKeys), if a tap on its centre
// would press it; a hidden or covered button never.

#include <vector>

#include <glm/vec2.hpp>

#include "platform/scene/Ref.h"
#include "platform/scene/Runtime.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiDrawItem.h"

namespace Platform {

class UiModule final : public RuntimeModule {
public:
    struct Hit {
        Graphic* Target = nullptr;       // the topmost raycast target under the point
        Button* TargetButton = nullptr;  // the button that point would press, if any
    };

    // Picks up the canvases already playing.
    UiModule();

    // Also: a key that went down this frame presses the topmost clickable, showing
    // button bound to it (Button::shortcutKeys), through the same listeners.
    void Hud() override;

    // The pointer is over a raycast-target widget (as of this frame's HUD step).
    bool IsPointerOverWidget() const { return _pointerOverWidget; }
    // The button the pointer went down on, while the pointer stays down.
    Button* PressedButton() const { return _pressed.Get(); }
    // Shown pressed: the pointer went down on it, is still down and is over it.
    bool IsPressed(const Button& button) const;

    Hit Raycast(glm::vec2 screenPoint) const;
    // Clears `out` and fills it back to front. Reserve `out` once; then no allocation.
    void CollectDrawItems(std::vector<UiDrawItem>& out) const;
    // The outermost, active canvases in draw order (bottom first). Valid until the next call.
    const std::vector<Canvas*>& Canvases() const;

    // Canvas hooks.
    void RegisterCanvas(Canvas& canvas);
    void UnregisterCanvas(Canvas& canvas);

private:
    void PressKeyButtons(std::uint32_t keys);

    std::vector<Canvas*> _canvases;        // in the order they started playing
    mutable std::vector<Canvas*> _sorted;  // scratch for Canvases()
    Ref<Button> _pressed;
    Ref<Button> _hover;
    bool _pointerOverWidget = false;
};

}  // namespace Platform
