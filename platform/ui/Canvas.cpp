/*
 * Works out how a canvas maps to the current screen. Size and RootFrame both derive from
 * ScaleFactor and are computed afresh on each call, so a changed screen size shows at once.
 * Entering and leaving play adds the canvas to the UiModule and removes it, if the runtime has
 * one.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/scene/Runtime.h"
#include "platform/ui/UiModule.h"

namespace Platform {
namespace {

glm::vec2 ScreenSize() {
    const Input& input = Runtime::Current().input();
    return {static_cast<float>(input.ScreenWidth()), static_cast<float>(input.ScreenHeight())};
}

}  // namespace

float Canvas::ScaleFactorFor(glm::vec2 screenSize, glm::vec2 reference, float match) {
    // A degenerate screen or reference keeps the layout at one pixel per unit
    // rather than dividing by zero.
    if (screenSize.x <= 0.0f || screenSize.y <= 0.0f || reference.x <= 0.0f || reference.y <= 0.0f) return 1.0f;
    const float t = match < 0.0f ? 0.0f : (match > 1.0f ? 1.0f : match);
    // Blending logarithms treats halving and doubling evenly. A 540 x 1920 screen against 1080 x
    // 1920 gives -1 and 0; at 0.5 that is 2^-0.5, about 0.71.
    const float logWidth = std::log2(screenSize.x / reference.x);
    const float logHeight = std::log2(screenSize.y / reference.y);
    return std::exp2(logWidth + (logHeight - logWidth) * t);
}

float Canvas::ScaleFactor() const { return ScaleFactorFor(ScreenSize(), referenceResolution, matchWidthOrHeight); }

glm::vec2 Canvas::Size() const { return ScreenSize() / ScaleFactor(); }

RectFrame Canvas::RootFrame() const {
    const glm::vec2 screen = ScreenSize();
    const float scale = ScaleFactor();
    // Half the screen in reference units: 540 x 960 at scale 0.5 gives 540 x 960, so Local spans
    // 1080 x 1920 around the centre.
    const glm::vec2 half = screen / (2.0f * scale);
    RectFrame frame;
    frame.Origin = screen * 0.5f;
    frame.Scale = glm::vec2(scale);
    frame.Local = {-half, half};
    return frame;
}

bool Canvas::UsesCamera() const {
    return renderMode == CanvasRenderMode::ScreenSpaceCamera && worldCamera.Get() != nullptr;
}

void Canvas::OnEnterPlay() {
    if (UiModule* ui = Runtime::Current().FindModule<UiModule>()) ui->RegisterCanvas(*this);
}

void Canvas::OnExitPlay() {
    if (UiModule* ui = Runtime::Current().FindModule<UiModule>()) ui->UnregisterCanvas(*this);
}

}  // namespace Platform
