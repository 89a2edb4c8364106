/*
 * Each test starts from one runtime with a single root canvas, built in the constructor once the
 * UI module has been added. Widgets go through MakeRect, which parents a new object and copies a
 * Layout into its RectTransform; the image and button helpers add their components on top. Input
 * goes through Pointer, which runs a whole frame per sample, so a test can check the outcome as
 * soon as the call returns.
 */
#pragma once
// A runtime with the HUD module and a canvas; helpers to lay widgets out and to
// drive the pointer one frame at a time.

#include <gtest/gtest.h>

#include <string>

#include "platform/scene/Runtime.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiModule.h"

namespace Platform::UiTesting {

// The defaults centre a 100 x 100 rectangle on its parent. At fills the fields by position, so
// reordering them would change its meaning.
struct Layout {
    glm::vec2 AnchorMin{0.5f};
    glm::vec2 AnchorMax{0.5f};
    glm::vec2 Pivot{0.5f};
    glm::vec2 Position{0.0f};
    glm::vec2 Size{100.0f};
    glm::vec2 Scale{1.0f};
};

// A rectangle whose bottom-left corner sits `min` units from the parent's bottom left.
inline Layout At(glm::vec2 min, glm::vec2 size) { return {{0, 0}, {0, 0}, {0, 0}, min, size, {1, 1}}; }

class UiFixture : public ::testing::Test {
protected:
    static constexpr float Dt = 1.0f / 60.0f;

    UiFixture() : ui(runtime.AddModule<UiModule>()) {
        canvas = &MakeCanvas("Canvas");
        canvasRect = canvas->GetComponent<RectTransform>();
        hudCanvas = canvas->GetComponent<Canvas>();
    }

    GameObject& MakeCanvas(const std::string& name, int sortOrder = 0) {
        GameObject& object = GameObject::Create(name);
        object.AddComponent<RectTransform>();
        object.AddComponent<Canvas>().sortOrder = sortOrder;
        return object;
    }

    GameObject& MakeRect(const std::string& name, GameObject& parent, const Layout& layout) {
        GameObject& object = GameObject::Create(name);
        object.transform().SetParent(&parent.transform(), false);
        object.transform().SetLocalScale({layout.Scale.x, layout.Scale.y, 1.0f});
        RectTransform& rect = object.AddComponent<RectTransform>();
        rect.anchorMin = layout.AnchorMin;
        rect.anchorMax = layout.AnchorMax;
        rect.pivot = layout.Pivot;
        rect.anchoredPosition = layout.Position;
        rect.sizeDelta = layout.Size;
        return object;
    }

    Image& MakeImage(const std::string& name, GameObject& parent, const Layout& layout) {
        return MakeRect(name, parent, layout).AddComponent<Image>();
    }

    // A button with its picture, counting its clicks in `clicks`.
    Button& MakeButton(const std::string& name, GameObject& parent, const Layout& layout, int* clicks = nullptr) {
        GameObject& object = MakeRect(name, parent, layout);
        object.AddComponent<Image>();
        Button& button = object.AddComponent<Button>();
        // The listener holds the pointer, not the count, so the counter must outlive the last
        // click.
        if (clicks) button.onClick.AddListener([clicks] { ++*clicks; });
        return button;
    }

    // The sample is set before the frame runs, so that this very frame reads it.
    void Pointer(bool pressed, glm::vec2 position) {
        runtime.input().SetSample({pressed, position});
        runtime.Frame(Dt);
    }
    void Down(glm::vec2 position) { Pointer(true, position); }
    void Up(glm::vec2 position) { Pointer(false, position); }
    // Press and release take a frame each, so one tap advances the runtime by 2/60 s.
    void Tap(glm::vec2 position) {
        Down(position);
        Up(position);
    }

    // The widget's object must have a RectTransform.
    static glm::vec2 CenterOf(const Component& widget) {
        return widget.gameObject().GetComponent<RectTransform>()->GetScreenRect().Center();
    }

    // Declared before `ui`, because members are initialised in declaration order and `ui` is bound
    // to what this runtime returns.
    Runtime runtime;
    UiModule& ui;
    GameObject* canvas = nullptr;
    RectTransform* canvasRect = nullptr;
    Canvas* hudCanvas = nullptr;
};

}  // namespace Platform::UiTesting
