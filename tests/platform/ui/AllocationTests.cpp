// The HUD step runs every frame and must not touch the heap once warmed up. This
// program links the allocation counter so that a test can count allocations.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/ui/UiFixture.h"
#include "tests/support/AllocationCounter.h"

namespace Platform::UiTesting {
namespace {

class HudAllocations : public UiFixture {
protected:
    // Only the HUD step, so that what the rest of the frame does is not counted.
    void HudFrame(bool pressed, glm::vec2 position) {
        runtime.input().BeginFrame({pressed, position});
        ui.Hud();
    }
};

TEST_F(HudAllocations, SteadyFramesAllocateNothing) {
    // A HUD the size of an operation scene's: two canvases, a dozen buttons with
    // labels, a finish screen of images.
    GameObject& top = MakeCanvas("top", 1);
    int clicks = 0;
    std::vector<Button*> buttons;
    for (int i = 0; i < 12; ++i) {
        Button& button = MakeButton("button" + std::to_string(i), i % 2 ? top : *canvas,
                                    At({50.0f + 80.0f * static_cast<float>(i), 100}, {70, 70}), &clicks);
        MakeRect("label", button.gameObject(), {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}}).AddComponent<Text>().text =
            "label";
        buttons.push_back(&button);
    }
    GameObject& finish = MakeRect("finish", *canvas, {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-100, -100}});
    for (int i = 0; i < 6; ++i)
        MakeImage("mark" + std::to_string(i), finish, At({100.0f * static_cast<float>(i), 900}, {80, 80}));
    std::vector<UiDrawItem> items;
    items.reserve(64);

    const glm::vec2 overButton = CenterOf(*buttons[3]);
    const glm::vec2 empty{1000, 1800};
    auto runFrames = [&] {
        for (int i = 0; i < 30; ++i) HudFrame(false, empty);       // idle
        for (int i = 0; i < 30; ++i) HudFrame(false, overButton);  // hovering
        HudFrame(true, overButton);                                // down on a button
        for (int i = 0; i < 30; ++i) HudFrame(true, {overButton.x + 0.1f * static_cast<float>(i), overButton.y});
        HudFrame(false, empty);  // up elsewhere: no click
        HudFrame(true, empty);
        HudFrame(false, empty);
        ui.CollectDrawItems(items);
    };
    runFrames();                   // warm-up
    ASSERT_EQ(items.size(), 30u);  // 12 buttons with labels, 6 marks

    const TestSupport::CountAllocations allocations;
    runFrames();
    EXPECT_EQ(allocations.Count(), 0);
    EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace Platform::UiTesting
