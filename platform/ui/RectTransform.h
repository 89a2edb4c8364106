#pragma once
// The layout of a HUD object inside its parent rectangle. It sits next to the
// object's Transform: the Transform keeps the hierarchy and the local scale (x and
// y scale the rectangle about its pivot, children included); position and
// rotation of the Transform play no part in HUD layout.
//
// Layout, in the parent's local units:
//   anchor box  = parent rectangle spanned by anchorMin .. anchorMax
//   size        = anchor box size + sizeDelta
//   pivot point = the anchor box point at `pivot`, moved by anchoredPosition
// The rectangle then spans pivot point - pivot * size .. + (1 - pivot) * size.
// A local point of this rectangle is measured from its pivot, in these units.
//
// The outermost Canvas object is the whole screen, whatever its RectTransform
// says. An object of a canvas tree without a RectTransform fills its parent.

#include <string>

#include <glm/vec2.hpp>

#include "platform/scene/Component.h"
#include "platform/ui/Rect.h"
#include "platform/ui/RectFrame.h"

namespace Platform {

class Canvas;
class Transform;

class RectTransform final : public Cloneable<RectTransform> {
public:
    glm::vec2 anchorMin{0.5f};         // fraction of the parent rectangle, 0..1
    glm::vec2 anchorMax{0.5f};         // fraction of the parent rectangle, 0..1
    glm::vec2 pivot{0.5f};             // fraction of this rectangle
    glm::vec2 anchoredPosition{0.0f};  // pivot offset from the anchor point, parent units
    glm::vec2 sizeDelta{100.0f};       // size beyond the anchor box, parent units

    std::string TypeName() const override { return "RectTransform"; }

    // Screen pixels, origin bottom left; an empty rectangle when under no canvas.
    Rect GetScreenRect() const;
    // This rectangle in its own local units (relative to the pivot).
    Rect GetLocalRect() const;
    // Where this rectangle sits on the screen; false when no canvas is above it.
    bool TryGetFrame(RectFrame& out) const;
    // The outermost canvas on this object or above it, or nullptr.
    Canvas* GetCanvas() const;

    void SetAnchors(glm::vec2 min, glm::vec2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    // Anchors 0..1 and no margins: the rectangle covers its parent.
    void Stretch() {
        anchorMin = glm::vec2(0.0f);
        anchorMax = glm::vec2(1.0f);
        sizeDelta = glm::vec2(0.0f);
        anchoredPosition = glm::vec2(0.0f);
    }

    // The frame of any object of a canvas tree; false when no canvas is above it.
    static bool FrameOf(const Transform& transform, RectFrame& out);
    // The outermost canvas on `transform`'s object or above it, or nullptr.
    static Canvas* CanvasOf(const Transform& transform);
    // A child's frame from its parent's. A null `rect` fills the parent.
    static RectFrame ChildFrame(const RectFrame& parent, const RectTransform* rect, glm::vec2 localScale);
};

}  // namespace Platform
