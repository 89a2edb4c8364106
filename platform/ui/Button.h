#pragma once
// A HUD button. The UiModule runs `onClick` when the pointer goes up over the
// button it went down on, while the button is clickable (see IsClickable). The
// picture the game swaps (mute/unmute, pause/play) is the target image's sprite.

#include <cstdint>
#include <string>

#include <glm/vec4.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiEvent.h"

namespace Platform {

// Tints multiplied with the target image's colour, by state.
struct ButtonColors {
    glm::vec4 Normal{1.0f};
    glm::vec4 Pressed{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 Disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

class Button final : public Cloneable<Button> {
public:
    bool interactable = true;
    bool enabled = true;
    Ref<Image> targetGraphic;  // none: the Image on this button's object
    ButtonColors colors;
    std::uint32_t shortcutKeys = 0;  // Platform::KeyBit mask: these keys press the button while it is clickable
    UiEvent onClick;                 // runtime listeners only; a copied button starts without any

    std::string TypeName() const override { return "Button"; }

    // The image whose picture shows this button: targetGraphic, else the Image on this object.
    Image* image() const;
    // Active in the hierarchy, enabled and interactable.
    bool IsClickable() const;
    // Clickable and its picture showing: what a key may press (a hidden button takes no key).
    bool TakesKeys() const;
    // The tint of the current state: disabled when not interactable, else pressed or normal.
    glm::vec4 Tint(bool pressed) const;
    // Runs the listeners if the button is clickable, as a press would; returns whether they ran.
    bool Click();
};

}  // namespace Platform
