#include <gtest/gtest.h>

#include "platform/scene/Camera.h"
#include "platform/ui/ScreenMapping.h"
#include "tests/platform/ui/UiFixture.h"

namespace Platform::UiTesting {
namespace {

// At 540 x 960 (half scale): a 400 x 400 panel whose pivot, its bottom-left
// corner, sits at (100, 200) reference units, i.e. (50, 100) pixels.
class ScreenToLocal : public UiFixture {
protected:
    ScreenToLocal() {
        runtime.input().SetScreenSize(540, 960);
        panel = MakeRect("panel", *canvas, At({100, 200}, {400, 400})).GetComponent<RectTransform>();
        GameObject& eye = GameObject::Create("camera");
        eye.transform().SetPosition({0, 1, -10});
        camera = &eye.AddComponent<Camera>();
    }

    RectTransform* panel = nullptr;
    Camera* camera = nullptr;
};

TEST_F(ScreenToLocal, AnOverlayCanvasMapsPointsStraightAcross) {
    struct Case {
        glm::vec2 Screen;
        glm::vec2 Local;
        bool Inside;
    };
    const Case cases[] = {
        {{50, 100}, {0, 0}, true},
        {{150, 200}, {200, 200}, true},
        {{250, 300}, {400, 400}, true},
        {{10, 500}, {-80, 800}, false},  // outside the panel still maps: only a missed plane fails
    };
    for (const Case& c : cases) {
        for (const Camera* through : {static_cast<const Camera*>(nullptr), static_cast<const Camera*>(camera)}) {
            SCOPED_TRACE(::testing::Message() << c.Screen.x << "," << c.Screen.y << (through ? " with camera" : ""));
            glm::vec2 local{7, 7};
            EXPECT_TRUE(ScreenMapping::ScreenPointToLocalPointInRectangle(*panel, c.Screen, through, local));
            EXPECT_NEAR(local.x, c.Local.x, 1e-3f);
            EXPECT_NEAR(local.y, c.Local.y, 1e-3f);
            EXPECT_EQ(ScreenMapping::RectangleContainsScreenPoint(*panel, c.Screen, through), c.Inside);
        }
    }
}

TEST_F(ScreenToLocal, ACameraCanvasMapsThroughTheCameraAndAMissGivesTheOrigin) {
    Canvas& hud = *hudCanvas;
    hud.renderMode = CanvasRenderMode::ScreenSpaceCamera;
    hud.worldCamera = camera;
    hud.planeDistance = 5.0f;

    // Through the canvas's own camera a point lands where the overlay would put it.
    glm::vec2 local{7, 7};
    EXPECT_TRUE(ScreenMapping::ScreenPointToLocalPointInRectangle(*panel, {150, 200}, camera, local));
    EXPECT_NEAR(local.x, 200.0f, 0.05f);
    EXPECT_NEAR(local.y, 200.0f, 0.05f);

    struct Miss {
        const char* Name;
        glm::vec3 Euler;
        glm::vec2 Screen;
    };
    const Miss misses[] = {
        {"looking away from the canvas", {0, 180, 0}, {150, 200}},
        {"looking along the canvas plane", {0, 90, 0}, {270, 480}},
    };
    for (const Miss& m : misses) {
        SCOPED_TRACE(m.Name);
        GameObject& other = GameObject::Create(m.Name);
        other.transform().SetPosition({0, 1, -10});
        other.transform().SetEulerAngles(m.Euler);
        const Camera& away = other.AddComponent<Camera>();
        local = {7, 7};
        EXPECT_FALSE(ScreenMapping::ScreenPointToLocalPointInRectangle(*panel, m.Screen, &away, local));
        EXPECT_EQ(local, glm::vec2(0.0f));
    }
}

TEST_F(ScreenToLocal, ARectangleUnderNoCanvasMisses) {
    GameObject& loose = GameObject::Create("loose");
    const RectTransform& rect = loose.AddComponent<RectTransform>();
    glm::vec2 local{7, 7};
    EXPECT_FALSE(ScreenMapping::ScreenPointToLocalPointInRectangle(rect, {10, 10}, nullptr, local));
    EXPECT_EQ(local, glm::vec2(0.0f));
}

// The hint cursor's path: a world point through the scene camera to the screen,
// then into the HUD rectangle it is placed in.
TEST_F(ScreenToLocal, AProjectedWorldPointLandsOnTheHudWhereItIsSeen) {
    const RectTransform& hud = *canvasRect;
    struct Case {
        glm::vec3 World;
        glm::vec2 Screen;
    };
    // Straight ahead is the screen centre; with a 60 degree vertical view, a point
    // as far up as it is distant / sqrt(3) touches the top edge.
    const float top = 10.0f / std::sqrt(3.0f);
    const Case cases[] = {
        {{0, 1, 0}, {270, 480}},
        {{0, 1 + top, 0}, {270, 960}},
        {{0, 1 - top / 2, 0}, {270, 240}},
    };
    for (const Case& c : cases) {
        const glm::vec2 screen = ScreenMapping::WorldToScreenPoint(camera, c.World);
        EXPECT_NEAR(screen.x, c.Screen.x, 0.01f);
        EXPECT_NEAR(screen.y, c.Screen.y, 0.01f);
        glm::vec2 local;
        ASSERT_TRUE(ScreenMapping::ScreenPointToLocalPointInRectangle(hud, screen, camera, local));
        // The canvas pivot is the screen centre; local units are reference units.
        EXPECT_NEAR(local.x, (c.Screen.x - 270) * 2, 0.05f);
        EXPECT_NEAR(local.y, (c.Screen.y - 480) * 2, 0.05f);
    }
    EXPECT_EQ(ScreenMapping::WorldToScreenPoint(nullptr, {3, 4, 5}), glm::vec2(3, 4));
}

}  // namespace
}  // namespace Platform::UiTesting
