/*
 * Checks the arithmetic that turns anchors, pivots, sizes and scales into screen pixels, along
 * with two small numeric rules: the canvas scale factor and the range of an image's fill. Layout
 * tests set a screen size, build rectangles under the fixture's canvas and read back their screen
 * rectangles, mostly at full and at half size so that a forgotten canvas scale shows. The last two
 * tests need no fixture, as they call the canvas and image code directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tests/platform/ui/UiFixture.h"

namespace Platform::UiTesting {
namespace {

// Compares edges within a thousandth of a pixel, since products of fractional anchors and scales
// need not come out exact.
void ExpectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.Min.x, expected.Min.x, 1e-3f);
    EXPECT_NEAR(actual.Min.y, expected.Min.y, 1e-3f);
    EXPECT_NEAR(actual.Max.x, expected.Max.x, 1e-3f);
    EXPECT_NEAR(actual.Max.y, expected.Max.y, 1e-3f);
}

class Layouts : public UiFixture {};

// Expected rectangles are pixels at the reference 1080 x 1920; a 540 x 960
// screen shows the same layout at half the size.
TEST_F(Layouts, AnchorsPivotAndPositionPlaceARectangleInPixels) {
    // The layout values are, in order, lower anchor, upper anchor, pivot, position, size and an
    // optional scale.
    struct Case {
        const char* Name;
        Layout L;
        Rect Expected;
    };
    // The pivot lands at the anchor plus the position, and the size extends around it. For the
    // off-centre pivot that point is (550, 980), so the left edge is 550 - 0.25 * 400 = 450 and
    // the bottom 980 - 0.75 * 200 = 830. With stretched anchors the size is added to the anchored
    // span: 1080 - 100 = 980 wide. A mirrored rectangle is still reported with its smaller edge as
    // Min.
    const std::vector<Case> cases = {
        {"centred", {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100}}, {{440, 910}, {640, 1010}}},
        {"bottom-left corner", {{0, 0}, {0, 0}, {0, 0}, {50, 60}, {100, 40}}, {{50, 60}, {150, 100}}},
        {"top-right corner", {{1, 1}, {1, 1}, {1, 1}, {-20, -30}, {300, 120}}, {{760, 1770}, {1060, 1890}}},
        {"stretched with margins", {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-100, -200}}, {{50, 100}, {1030, 1820}}},
        {"top bar", {{0, 1}, {1, 1}, {.5f, 1}, {0, -10}, {0, 150}}, {{0, 1760}, {1080, 1910}}},
        {"off-centre pivot", {{.5f, .5f}, {.5f, .5f}, {.25f, .75f}, {10, 20}, {400, 200}}, {{450, 830}, {850, 1030}}},
        {"scaled about its pivot",
         {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}, {2, 2}},
         {{440, 910}, {640, 1010}}},
        {"scaled about a corner pivot",
         {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {100, 50}, {3, 2}},
         {{100, 100}, {400, 200}}},
        {"mirrored", {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {100, 50}, {-1, 1}}, {{0, 100}, {100, 150}}},
    };
    for (const float scale : {1.0f, 0.5f}) {
        runtime.input().SetScreenSize(static_cast<int>(1080 * scale), static_cast<int>(1920 * scale));
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.Name << " at scale " << scale);
            GameObject& object = MakeRect(c.Name, *canvas, c.L);
            ExpectRect(object.GetComponent<RectTransform>()->GetScreenRect(),
                       {c.Expected.Min * scale, c.Expected.Max * scale});
            GameObject::Destroy(object);
            runtime.Frame(Dt);
        }
    }
}

TEST_F(Layouts, ChildrenFollowTheirParentsRectangleAndScale) {
    // Parent: 400 x 400 at (100, 100), scaled by half about its bottom-left pivot.
    GameObject& panel = MakeRect("panel", *canvas, {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 400}, {.5f, .5f}});
    // A plain group without a rectangle of its own fills the panel.
    GameObject& group = GameObject::Create("group");
    group.transform().SetParent(&panel.transform(), false);
    GameObject& corner = MakeRect("corner", group, {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 100}});
    GameObject& fill = MakeRect("fill", corner, {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -20}});

    for (const float scale : {1.0f, 0.5f}) {
        SCOPED_TRACE(scale);
        runtime.input().SetScreenSize(static_cast<int>(1080 * scale), static_cast<int>(1920 * scale));
        ExpectRect(panel.GetComponent<RectTransform>()->GetScreenRect(),
                   {glm::vec2(100) * scale, glm::vec2(300) * scale});
        // The corner's pivot is 10 units in from the panel's top right, 5 pixels after the panel's scale.
        ExpectRect(corner.GetComponent<RectTransform>()->GetScreenRect(),
                   {glm::vec2(245) * scale, glm::vec2(295) * scale});
        // The fill is 10 units smaller than the corner on each side, which the panel's scale turns
        // into 5 pixels: 245 + 5 to 295 - 5.
        ExpectRect(fill.GetComponent<RectTransform>()->GetScreenRect(),
                   {glm::vec2(250) * scale, glm::vec2(290) * scale});
        // The local rectangle ignores scale and screen size: 100 - 20 = 80 units across, centred
        // on the pivot.
        EXPECT_EQ(fill.GetComponent<RectTransform>()->GetLocalRect(), (Rect{{-40, -40}, {40, 40}}));
    }
}

TEST_F(Layouts, TheCanvasIsTheWholeScreenWhateverItsRectangleSays) {
    RectTransform& rect = *canvasRect;
    // Values that would move and shrink an ordinary rectangle; on the outermost canvas they must
    // have no effect.
    rect.sizeDelta = {10, 10};
    rect.anchoredPosition = {500, 500};
    runtime.input().SetScreenSize(540, 960);
    EXPECT_EQ(rect.GetScreenRect(), (Rect{{0, 0}, {540, 960}}));
    EXPECT_EQ(rect.GetLocalRect(), (Rect{{-540, -960}, {540, 960}}));  // reference units
    EXPECT_EQ(rect.GetCanvas(), hudCanvas);

    // A canvas further down is an ordinary rectangle of the outer one.
    GameObject& inner = MakeRect("inner", *canvas, At({100, 100}, {200, 200}));
    inner.AddComponent<Canvas>();
    EXPECT_EQ(inner.GetComponent<RectTransform>()->GetScreenRect(), (Rect{{50, 50}, {150, 150}}));
    // The outermost canvas is reported, not the nearer one on the object itself.
    EXPECT_EQ(inner.GetComponent<RectTransform>()->GetCanvas(), hudCanvas);

    GameObject& loose = GameObject::Create("loose");
    // Without a canvas above it there is no screen to measure against, so the result is an empty
    // rectangle rather than an error.
    EXPECT_EQ(loose.AddComponent<RectTransform>().GetScreenRect(), Rect{});
    EXPECT_EQ(loose.GetComponent<RectTransform>()->GetCanvas(), nullptr);
}

TEST(CanvasScale, BlendsWidthAndHeightRatios) {
    struct Case {
        glm::vec2 Screen;
        float Match;
        float Expected;
    };
    // The blend is geometric, not a plain average: 1080 x 2400 has ratios 1 and 1.25, and halfway
    // gives the square root of 1.25, about 1.118. Match 0 takes the width and 1 the height; 7 is
    // held to 1. A screen without width gives a factor of 1.
    const std::vector<Case> cases = {
        {{1080, 1920}, 0.5f, 1.0f},    {{540, 960}, 0.5f, 0.5f},      {{2160, 3840}, 0.0f, 2.0f},
        {{1920, 1080}, 0.0f, 1.7778f}, {{1920, 1080}, 1.0f, 0.5625f}, {{1920, 1080}, 0.5f, 1.0f},
        {{1080, 2400}, 0.5f, 1.1180f}, {{1080, 2400}, 7.0f, 1.25f},   {{0, 1920}, 0.5f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.Screen.x << "x" << c.Screen.y << " match " << c.Match);
        EXPECT_NEAR(Canvas::ScaleFactorFor(c.Screen, {1080, 1920}, c.Match), c.Expected, 1e-4f);
    }
}

TEST(ImageFill, AmountStaysWithinZeroAndOne) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // NaN needs its own rule because comparisons with it are false, so an ordinary clamp would let
    // it through; here it counts as empty. The infinities go to the nearer end.
    const std::vector<std::pair<float, float>> cases = {
        {-0.5f, 0.0f}, {0.0f, 0.0f}, {1.0f / 3.0f, 1.0f / 3.0f}, {1.0f, 1.0f}, {1.7f, 1.0f}, {nan, 0.0f},
        {inf, 1.0f},   {-inf, 0.0f},
    };
    Image image;
    // An image starts out full, before any amount is set.
    EXPECT_EQ(image.fillAmount(), 1.0f);
    for (const auto& [given, kept] : cases) {
        image.SetFillAmount(given);
        EXPECT_EQ(image.fillAmount(), kept) << "given " << given;
    }
}

}  // namespace
}  // namespace Platform::UiTesting
