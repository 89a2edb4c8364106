/*
 * Settles which image stands for a button and when it may be pressed. Click and TakesKeys both
 * start from IsClickable, so pointer and keys obey the same conditions.
 */
#include "platform/ui/Button.h"

#include "platform/scene/GameObject.h"

namespace Platform {

Image* Button::image() const {
    if (Image* target = targetGraphic.Get()) return target;
    return HasGameObject() ? gameObject().GetComponent<Image>() : nullptr;
}

bool Button::IsClickable() const {
    return interactable && enabled && HasGameObject() && gameObject().ActiveInHierarchy() &&
           !gameObject().IsDestroyPending();
}

// Looks at interactable alone: clearing enabled stops clicks but leaves the tint.
glm::vec4 Button::Tint(bool pressed) const {
    if (!interactable) return colors.Disabled;
    return pressed ? colors.Pressed : colors.Normal;
}

bool Button::TakesKeys() const {
    if (!IsClickable()) return false;
    const Image* picture = image();
    // A button with no image at all still takes keys.
    return picture == nullptr || (picture->enabled && picture->gameObject().ActiveInHierarchy());
}

bool Button::Click() {
    if (!IsClickable()) return false;
    onClick.Invoke(Id());
    return true;
}

}  // namespace Platform
