/*
 * Reads a widget's state into a plain value by querying the object's components once, so the
 * result holds copies and does not follow later changes.
 */
#include "platform/ui/WidgetState.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Platform {

WidgetState WidgetState::Of(const GameObject& object) {
    WidgetState state;
    state.Active = object.ActiveInHierarchy() && !object.IsDestroyPending();
    const Graphic* graphic = object.GetComponent<Graphic>();
    // An object without a graphic counts as enabled whenever it is active.
    state.Enabled = state.Active && (!graphic || graphic->enabled);

    const Image* image = object.GetComponent<Image>();
    if (const Button* button = object.GetComponent<Button>()) {
        state.HasButton = true;
        state.Interactable = button->interactable;
        state.Clickable = button->IsClickable();
        // This replaces the object's own image even if it is null; then HasImage stays false, Fill
        // stays 1 and SpriteName is empty.
        image = button->image();  // the picture the game swaps may sit on another object
    }
    if (image) {
        state.HasImage = true;
        state.Fill = image->fillAmount();
        if (image->sprite) state.SpriteName = image->sprite->name;
    }
    if (const Platform::Text* text = object.GetComponent<Platform::Text>()) {
        state.HasText = true;
        state.TextValue = text->text;
    }
    RectFrame frame;
    // ScreenRect keeps its default unless a frame was found.
    state.OnCanvas = RectTransform::FrameOf(object.transform(), frame);
    if (state.OnCanvas) state.ScreenRect = frame.ScreenRect();
    return state;
}

}  // namespace Platform
