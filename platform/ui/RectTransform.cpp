/*
 * Computes where HUD rectangles land on the screen. FrameOf climbs to the outermost canvas, takes
 * its root frame and applies ChildFrame once per level on the way back down. Nothing is cached, so
 * a changed anchor, scale or screen size shows in the next query.
 */
#include "platform/ui/RectTransform.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Canvas.h"

namespace Platform {

// Along one axis, take a parent spanning -540..540 with origin 270 and scale 0.5, and a child with
// both anchors 0.5, pivot 0, position 10 and sizeDelta 100. The anchor box shrinks to the point 0,
// the pivot lands at 10, and the child gets origin 275 and local span 0..100, which is 275..325 on
// screen.
RectFrame RectTransform::ChildFrame(const RectFrame& parent, const RectTransform* rect, glm::vec2 localScale) {
    const glm::vec2 anchorMin = rect ? rect->anchorMin : glm::vec2(0.0f);
    const glm::vec2 anchorMax = rect ? rect->anchorMax : glm::vec2(1.0f);
    const glm::vec2 pivot = rect ? rect->pivot : glm::vec2(0.5f);
    const glm::vec2 anchoredPosition = rect ? rect->anchoredPosition : glm::vec2(0.0f);
    const glm::vec2 sizeDelta = rect ? rect->sizeDelta : glm::vec2(0.0f);

    const glm::vec2 parentSize = parent.Local.Size();
    const glm::vec2 boxMin = parent.Local.Min + anchorMin * parentSize;
    const glm::vec2 boxMax = parent.Local.Min + anchorMax * parentSize;
    const glm::vec2 size = (boxMax - boxMin) + sizeDelta;
    const glm::vec2 pivotInParent = boxMin + (boxMax - boxMin) * pivot + anchoredPosition;

    RectFrame frame;
    frame.Origin = parent.ToScreen(pivotInParent);
    // The child's own scale is left out of its Origin, so it scales about its pivot.
    frame.Scale = parent.Scale * localScale;
    frame.Local = {-pivot * size, (glm::vec2(1.0f) - pivot) * size};
    return frame;
}

bool RectTransform::FrameOf(const Transform& transform, RectFrame& out) {
    // Ancestors first, so that the outermost canvas is the one that counts.
    RectFrame parentFrame;
    // When an ancestor has a frame, this object is laid out inside it even if it has a Canvas of
    // its own. Only when none has does its Canvas count as the root.
    if (const Transform* parent = transform.Parent(); parent && FrameOf(*parent, parentFrame)) {
        const GameObject& object = transform.gameObject();
        const glm::vec3 scale = transform.LocalScale();
        out = ChildFrame(parentFrame, object.GetComponent<RectTransform>(), {scale.x, scale.y});
        return true;
    }
    if (const Canvas* canvas = transform.gameObject().GetComponent<Canvas>()) {
        out = canvas->RootFrame();
        return true;
    }
    return false;
}

Canvas* RectTransform::CanvasOf(const Transform& transform) {
    Canvas* outermost = nullptr;
    // Keeps overwriting on the way up, so the last canvas found is the outermost, matching
    // FrameOf.
    for (const Transform* t = &transform; t; t = t->Parent())
        if (Canvas* canvas = t->gameObject().GetComponent<Canvas>()) outermost = canvas;
    return outermost;
}

bool RectTransform::TryGetFrame(RectFrame& out) const { return HasGameObject() && FrameOf(transform(), out); }

Rect RectTransform::GetScreenRect() const {
    RectFrame frame;
    return TryGetFrame(frame) ? frame.ScreenRect() : Rect{};
}

Rect RectTransform::GetLocalRect() const {
    RectFrame frame;
    return TryGetFrame(frame) ? frame.Local : Rect{};
}

Canvas* RectTransform::GetCanvas() const { return HasGameObject() ? CanvasOf(transform()) : nullptr; }

}  // namespace Platform
