/*
 * Checks the list that CollectDrawItems fills for the renderer: which graphics are in it, in what
 * order, with which pixel rectangle and with which final colour. Each test builds a small tree
 * under the fixture's canvas, collects into a reused vector and compares the entries by position,
 * so an extra or missing graphic shifts every later expectation.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/platform/ui/UiFixture.h"

namespace Platform::UiTesting {
namespace {

class DrawItems : public UiFixture {};

// What the renderer gets: visible graphics back to front with their pixel
// rectangles, across canvases by sort order.
TEST_F(DrawItems, ListVisibleGraphicsBackToFront) {
    // Half the reference size, so each expected rectangle below is the authored one halved: the
    // button at 100 to 400 by 100 to 200 becomes 50 to 200 by 50 to 100.
    runtime.input().SetScreenSize(540, 960);
    Image& background = canvas->AddComponent<Image>();
    Button& button = MakeButton("button", *canvas, At({100, 100}, {300, 100}));
    Text& label =
        MakeRect("label", button.gameObject(), {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}}).AddComponent<Text>();
    label.fontSize = 40;
    Image& hidden = MakeImage("hidden", *canvas, At({0, 0}, {10, 10}));
    hidden.enabled = false;
    GameObject& closed = MakeRect("closed", *canvas, At({0, 0}, {10, 10}));
    MakeImage("inClosed", closed, At({0, 0}, {10, 10}));
    // Its child image is itself enabled and must still be left out, because an ancestor is
    // inactive.
    closed.SetActive(false);
    GameObject& top = MakeCanvas("top", 3);
    Image& badge = MakeImage("badge", top, At({0, 0}, {20, 20}));
    MakeImage("after", *canvas, At({500, 500}, {20, 20}));  // drawn below the badge's canvas

    std::vector<UiDrawItem> items;
    items.reserve(16);
    ui.CollectDrawItems(items);
    // Background, button picture, label, "after" and badge; the disabled image and the one in the
    // closed group are absent.
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].ImageWidget, &background);
    EXPECT_EQ(items[0].ScreenRect, (Rect{{0, 0}, {540, 960}}));
    EXPECT_EQ(items[1].ImageWidget, button.image());
    EXPECT_EQ(items[1].ButtonWidget, &button);
    EXPECT_EQ(items[1].ScreenRect, (Rect{{50, 50}, {200, 100}}));
    EXPECT_EQ(items[2].TextWidget, &label);
    EXPECT_EQ(items[2].ScreenRect, (Rect{{50, 50}, {200, 100}}));
    EXPECT_EQ(items[2].Scale, glm::vec2(0.5f));  // a 40 unit font is 20 pixels here
    EXPECT_EQ(items[3].ImageWidget->gameObject().name(), "after");
    EXPECT_EQ(items[4].ImageWidget, &badge);
    EXPECT_EQ(items[4].CanvasSortOrder, 3);
    // Order runs on across canvases and does not restart at the badge's.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(items[static_cast<std::size_t>(i)].Order, i);
}

TEST_F(DrawItems, AButtonTintsItsPictureByState) {
    Button& button = MakeButton("button", *canvas, At({100, 100}, {200, 200}));
    button.image()->color = {1, 0.5f, 1, 1};
    button.colors.Pressed = {0.5f, 0.5f, 0.5f, 1};
    button.colors.Disabled = {1, 1, 1, 0.25f};
    std::vector<UiDrawItem> items;
    items.reserve(4);
    // Collects afresh at each call, so `items` also holds the current state for the Pressed check.
    auto colour = [&] {
        ui.CollectDrawItems(items);
        return items.at(0).Color;
    };

    EXPECT_EQ(colour(), glm::vec4(1, 0.5f, 1, 1));
    Down({150, 150});
    // Image colour times state colour, channel by channel: green is 0.5 * 0.5 = 0.25.
    EXPECT_EQ(colour(), glm::vec4(0.5f, 0.25f, 0.5f, 1));
    EXPECT_TRUE(items[0].Pressed);
    Pointer(true, {900, 900});  // slid off: no longer shown pressed
    EXPECT_EQ(colour(), glm::vec4(1, 0.5f, 1, 1));
    // Ends the press first, so that the last colour comes from the disabled state alone.
    Up({900, 900});
    button.interactable = false;
    EXPECT_EQ(colour(), glm::vec4(1, 0.5f, 1, 0.25f));
}

}  // namespace
}  // namespace Platform::UiTesting
