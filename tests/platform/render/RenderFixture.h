/*
 * Sets up a real off-screen graphics environment for each test, lets the test build a scene with
 * short calls, and turns the rendered frame into colours that can be checked. The Make helpers
 * create objects and hand back references for later changes. A test then calls RenderFrame, which
 * fills the shared pixel buffer, and samples it through At and the colour predicates. Sampling
 * therefore comes after at least one rendered frame. Teardown runs from the renderer to the
 * runtime to the window.
 */
#pragma once
// A hidden window with a runtime, the HUD module and the renderer, and helpers
// to build small scenes and read the rendered frame back. Skips without a display.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/render/Renderer.h"
#include "platform/scene/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/Runtime.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiModule.h"
#include "platform/window/Window.h"
#include "tests/support/TestDisplay.h"

namespace Platform::RenderTesting {

struct Rgb {
    int R = 0, G = 0, B = 0;
};

class RenderFixture : public ::testing::Test {
protected:
    // Both sides are even so that a half-size 3D pass, 135 by 240, maps each of its pixels onto
    // exactly two by two of the frame.
    static constexpr int Width = 270;
    static constexpr int Height = 480;

    void SetUp() override {
        std::string why;
        // Skipping returns from here with the window unopened and renderer still null, yet
        // TearDown runs all the same.
        if (!EnsureDisplay(why)) GTEST_SKIP() << why;
        WindowOptions options;
        options.Width = Width;
        options.Height = Height;
        options.Hidden = true;
        options.Vsync = false;
        options.ProgramName = "render_tests";
        std::string error;
        // The window comes before the renderer is initialised; a failed assertion ends SetUp and
        // the test body does not run.
        ASSERT_TRUE(window.Open(options, error)) << error;
        KeepGraphicsLibrariesLoaded();
        runtime = std::make_unique<Runtime>();
        ui = &runtime->AddModule<UiModule>();
        renderer = &runtime->AddModule<Renderer>();
        ASSERT_TRUE(renderer->Initialise(error)) << error;
        runtime->input().SetScreenSize(Width, Height);
    }

    void TearDown() override {
        DropRuntime();
        window.Close();
    }

    // For tests that make their own runtime: the fixture's goes first.
    void DropRuntime() {
        // Null after a skipped SetUp or an earlier call, so a test may drop the runtime itself and
        // TearDown can repeat it. Shutdown comes while the runtime still exists and the window is
        // still open.
        if (renderer) renderer->Shutdown();
        // Both raw pointers refer to modules added to the runtime, so they are cleared before it
        // goes.
        renderer = nullptr;
        ui = nullptr;
        runtime.reset();
    }

    // One frame, then the picture it left.
    void RenderFrame() {
        // Each call overwrites the last picture; a test comparing two frames copies pixels in
        // between.
        runtime->Frame(1.0f / 60.0f);
        ASSERT_TRUE(renderer->ReadFrame(pixels, frameWidth, frameHeight));
    }
    // A pixel in screen points: from the bottom left.
    Rgb At(int x, int y) const {
        // Rows are stored from the top, so y is flipped, and each pixel takes four bytes. In a 270
        // by 480 frame, At(5, 5) reads row 474, byte (474 * 270 + 5) * 4 = 511940. The point must
        // lie inside the frame.
        const std::size_t row = static_cast<std::size_t>(frameHeight - 1 - y);
        const std::uint8_t* p =
            pixels.data() + (row * static_cast<std::size_t>(frameWidth) + static_cast<std::size_t>(x)) * 4;
        return {p[0], p[1], p[2]};
    }
    // Fractions are cut off, not rounded: 134.9 samples column 134.
    Rgb At(glm::vec2 point) const { return At(static_cast<int>(point.x), static_cast<int>(point.y)); }

    Camera& MakeCamera(glm::vec3 position, glm::vec3 target, glm::vec4 background = {0.0f, 0.0f, 0.0f, 1.0f}) {
        GameObject& object = GameObject::Create("Camera");
        object.SetTag("MainCamera");
        Camera& camera = object.AddComponent<Camera>();
        camera.backgroundColor = background;
        object.transform().SetPosition(position);
        // Turned after being placed, because the direction to the target depends on the position.
        object.transform().LookAt(target);
        return camera;
    }
    Light& MakeLight(glm::vec3 travelling, glm::vec3 ambient = glm::vec3(0.1f)) {
        GameObject& object = GameObject::Create("Sun");
        Light& light = object.AddComponent<Light>();
        light.color = glm::vec3(1.0f);
        light.ambient = ambient;
        object.transform().LookAt(travelling);  // from the origin: +Z along the light
        return light;
    }
    MeshRenderer& MakeMesh(PrimitiveMesh mesh, glm::vec3 position, glm::vec4 color,
                           const std::string& shader = "Standard", glm::vec3 scale = glm::vec3(1.0f)) {
        GameObject& object = GameObject::Create("Mesh");
        object.transform().SetPosition(position);
        object.transform().SetLocalScale(scale);
        MeshRenderer& meshRenderer = object.AddComponent<MeshRenderer>();
        meshRenderer.mesh = mesh;
        // Each mesh gets a material of its own, so a test can change one object's colour or
        // smoothness through materials[0] and leave the others alone.
        auto material = std::make_shared<Material>();
        material->color = color;
        material->shader = shader;
        material->smoothness = 0.0f;
        meshRenderer.materials.push_back(material);
        return meshRenderer;
    }

    GameObject& MakeCanvas() {
        GameObject& object = GameObject::Create("Canvas");
        object.AddComponent<RectTransform>();
        object.AddComponent<Canvas>();
        return object;
    }
    // A rectangle whose bottom-left corner is `min` reference units from the canvas's bottom left.
    GameObject& MakeRect(GameObject& parent, glm::vec2 min, glm::vec2 size) {
        GameObject& object = GameObject::Create("Rect");
        object.transform().SetParent(&parent.transform(), false);
        RectTransform& rect = object.AddComponent<RectTransform>();
        // With anchors and pivot all at the bottom-left corner, anchoredPosition is that corner
        // and sizeDelta the whole size: min {100, 100} with size {300, 200} spans 100 to 400
        // across and 100 to 300 up.
        rect.anchorMin = rect.anchorMax = glm::vec2(0.0f);
        rect.pivot = glm::vec2(0.0f);
        rect.anchoredPosition = min;
        rect.sizeDelta = size;
        return object;
    }
    Image& MakeImage(GameObject& parent, glm::vec2 min, glm::vec2 size, glm::vec4 color) {
        Image& image = MakeRect(parent, min, size).AddComponent<Image>();
        image.color = color;
        return image;
    }

    // Declared before the runtime, so it is also destroyed after it.
    Window window;
    std::unique_ptr<Runtime> runtime;
    UiModule* ui = nullptr;
    Renderer* renderer = nullptr;
    std::vector<std::uint8_t> pixels;
    int frameWidth = 0;
    int frameHeight = 0;
};

// The limits leave room for shading and blending while still demanding one dominant channel: white
// fails all three colour checks because its other channels exceed 90.
inline bool IsRed(Rgb c) { return c.R > 150 && c.G < 90 && c.B < 90; }
inline bool IsGreen(Rgb c) { return c.G > 150 && c.R < 90 && c.B < 90; }
inline bool IsBlue(Rgb c) { return c.B > 150 && c.R < 90 && c.G < 90; }
inline bool IsBlack(Rgb c) { return c.R < 40 && c.G < 40 && c.B < 40; }
// A plain unweighted sum from 0 to 765; a threshold of 450 means an average of 150 per channel.
inline int Brightness(Rgb c) { return c.R + c.G + c.B; }

}  // namespace Platform::RenderTesting
