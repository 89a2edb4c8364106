/*
 * Takes a screen point into a rectangle in two steps: first to the canvas's own screen pixels,
 * then through the rectangle's frame into local units. The containment test builds on that
 * mapping, and world points are projected the other way, to pixels.
 */
#include "platform/ui/ScreenMapping.h"

#include <cmath>

#include <glm/glm.hpp>

#include "platform/scene/Camera.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace Platform {
namespace {

// Where `screenPoint`, seen through `camera`, lands on the canvas, in screen
// pixels of the canvas itself; false when the ray misses the canvas plane.
bool PointOnCanvas(const Canvas& canvas, glm::vec2 screenPoint, const Camera* camera, glm::vec2& onCanvas) {
    const Camera* canvasCamera = canvas.worldCamera.Get();
    // Without a viewing camera the point also passes straight across, even on a camera canvas.
    if (!canvas.UsesCamera() || !camera) {
        onCanvas = screenPoint;
        return true;
    }
    const Transform& eye = canvasCamera->transform();
    const glm::vec3 normal = eye.Forward();
    const glm::vec3 planePoint = eye.Position() + normal * canvas.planeDistance;
    const Ray ray = camera->ScreenPointToRay(screenPoint);
    const float facing = glm::dot(ray.Direction, normal);
    if (std::abs(facing) < 1e-6f) return false;
    // With the plane 10 units ahead and a facing of 0.5, the hit lies 20 units along the ray.
    const float distance = glm::dot(planePoint - ray.Origin, normal) / facing;
    if (distance < 0.0f) return false;
    const glm::vec3 hit = ray.GetPoint(distance);
    // Projected with the canvas's camera, which may differ from the viewing one; if both are the
    // same, the point comes back to where it started.
    const glm::vec3 projected = canvasCamera->WorldToScreenPoint(hit);
    onCanvas = {projected.x, projected.y};
    return true;
}

}  // namespace

bool ScreenMapping::ScreenPointToLocalPointInRectangle(const RectTransform& rect, glm::vec2 screenPoint,
                                                       const Camera* camera, glm::vec2& localPoint) {
    localPoint = glm::vec2(0.0f);
    RectFrame frame;
    const Canvas* canvas = rect.GetCanvas();
    if (!canvas || !rect.TryGetFrame(frame)) return false;
    // Both scales are divisors below.
    if (frame.Scale.x == 0.0f || frame.Scale.y == 0.0f) return false;
    glm::vec2 onCanvas;
    if (!PointOnCanvas(*canvas, screenPoint, camera, onCanvas)) return false;
    // Origin (540, 960), scale 0.5 and a point at (590, 960) give (100, 0).
    localPoint = (onCanvas - frame.Origin) / frame.Scale;
    return true;
}

bool ScreenMapping::RectangleContainsScreenPoint(const RectTransform& rect, glm::vec2 screenPoint,
                                                 const Camera* camera) {
    glm::vec2 local;
    // The result must be checked: a miss leaves (0, 0), the pivot, which often lies inside the
    // rectangle.
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
    return rect.GetLocalRect().Contains(local);
}

glm::vec2 ScreenMapping::WorldToScreenPoint(const Camera* camera, glm::vec3 worldPoint) {
    if (!camera) return {worldPoint.x, worldPoint.y};
    const glm::vec3 screen = camera->WorldToScreenPoint(worldPoint);
    return {screen.x, screen.y};
}

}  // namespace Platform
