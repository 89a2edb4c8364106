#pragma once
// What the grinder and the stapler share: both aim at the patient's headPoint
// (the pointer plays no part), and both glide toward their target pose.

#include <glm/glm.hpp>

#include "operation/components/Glide.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Transform.h"

namespace Trepanation::Systems::HeadAim {

inline constexpr float RayLength = 5.0f;  // the head must be within this along the ray
inline constexpr float ToolRate = 10.0f;  // per second, position and rotation

// The point where the ray from the camera through the screen point of `headPoint`
// meets the first collider; false when nothing is within reach.
inline bool Cast(const Platform::Camera& camera, const Platform::Transform& headPoint, glm::vec3& point) {
    const glm::vec2 screen(camera.WorldToScreenPoint(headPoint.Position()));
    Platform::RaycastHit hit;
    if (!Platform::Physics::Raycast(camera.ScreenPointToRay(screen), RayLength, hit)) return false;
    point = hit.point;
    return true;
}

// One glide step of a tool toward `position` and the orientation of the Euler angles `euler`.
inline void Move(Platform::Transform& tool, glm::vec3 position, glm::vec3 euler, float deltaTime) {
    const float t = Operation::GlideFactor(ToolRate, deltaTime);
    tool.SetPosition(Operation::GlideTowards(tool.Position(), position, t));
    tool.SetRotation(Operation::TurnTowards(tool.Rotation(), Platform::QuatFromEuler(euler), t));
}

}  // namespace Trepanation::Systems::HeadAim
