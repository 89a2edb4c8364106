#pragma once
// Between screen pixels, HUD rectangles and the world.
//
// ScreenPointToLocalPointInRectangle maps a screen point into a rectangle's local
// units (measured from its pivot). On an overlay canvas the point maps straight
// across and the camera is not needed (it is ignored). On a ScreenSpaceCamera
// canvas the ray from `camera` through the point is cut with the canvas plane; a
// ray that runs parallel to the plane or meets it behind the camera misses, and
// a miss gives the local origin (0, 0) and returns false. So does a rectangle
// that is under no canvas or has collapsed to zero scale.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace Platform {

class Camera;
class RectTransform;

class ScreenMapping {
public:
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, glm::vec2 screenPoint,
                                                   const Camera* camera, glm::vec2& localPoint);
    // Whether the point falls inside the rectangle (edges included).
    static bool RectangleContainsScreenPoint(const RectTransform& rect, glm::vec2 screenPoint, const Camera* camera);
    // Screen pixels of a world point seen through `camera`; without a camera the
    // point's x and y are taken as pixels already.
    static glm::vec2 WorldToScreenPoint(const Camera* camera, glm::vec3 worldPoint);
};

}  // namespace Platform
