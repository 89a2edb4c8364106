#pragma once
// The root of a HUD: a screen-space canvas whose rectangle is the whole screen.
// It is laid out in reference units (1080 x 1920 by default) and scaled to the
// actual screen size the runtime's input reports.
//
// Scale factor: a logarithmic blend of the width and height ratios,
//   2 ^ lerp(log2(screenW / refW), log2(screenH / refH), matchWidthOrHeight),
// so 0 matches width, 1 matches height, and the default 0.5 gives
// sqrt(screenW / refW * screenH / refH). A screen of the reference aspect
// (540 x 960 for instance) scales the same under every blend.
//
// Only the outermost canvas of a tree counts; a Canvas further down is laid out
// as an ordinary rectangle of its parent.

#include <string>

#include <glm/vec2.hpp>

#include "platform/scene/Camera.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/RectFrame.h"

namespace Platform {

enum class CanvasRenderMode {
    ScreenSpaceOverlay,  // drawn over the scene; screen points map straight onto it
    ScreenSpaceCamera,   // a plane `planeDistance` in front of `worldCamera`, filling its view
};

class Canvas final : public Cloneable<Canvas> {
public:
    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera;                          // ScreenSpaceCamera only; none behaves as an overlay
    float planeDistance = 100.0f;                     // world units in front of worldCamera
    glm::vec2 referenceResolution{1080.0f, 1920.0f};  // reference units
    float matchWidthOrHeight = 0.5f;                  // 0 width .. 1 height (log blend)
    int sortOrder = 0;  // higher draws on top and is hit first; ties: the later canvas on top

    std::string TypeName() const override { return "Canvas"; }

    // Screen pixels per reference unit at the current screen size.
    float ScaleFactor() const;
    static float ScaleFactorFor(glm::vec2 screenSize, glm::vec2 referenceResolution, float matchWidthOrHeight);
    // The canvas rectangle in reference units (the screen divided by the scale factor).
    glm::vec2 Size() const;
    // The canvas's own frame: pivot at the screen centre, the whole screen as its rectangle.
    RectFrame RootFrame() const;
    // Whether screen points reach this canvas through a camera ray rather than directly.
    bool UsesCamera() const;

    // Joins and leaves the UiModule's list of canvases.
    void OnEnterPlay() override;
    void OnExitPlay() override;
};

}  // namespace Platform
