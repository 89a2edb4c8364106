/*
 * Chooses the camera to view through and converts between world space and screen pixels. The pose
 * comes from the owner's transform and the screen size from the current runtime's input, both read
 * anew on each call, so results follow a move or resize at once. World points reach the screen
 * through the view and projection matrices. The way back inverts no matrix: it scales a
 * camera-space offset by the tangent of half the field of view.
 */
#include "platform/scene/Camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"

namespace Platform {

Camera* Camera::Main() {
    Camera* first = nullptr;
    for (const auto& object : Runtime::Current().Objects()) {
        if (!object || !object->IsInPlay() || !object->ActiveInHierarchy() || object->IsDestroyPending()) continue;
        if (Camera* camera = object->GetComponent<Camera>()) {
            // A tagged camera ends the search at once; the first untagged one is only kept as a
            // fallback.
            if (object->CompareTag("MainCamera")) return camera;
            if (!first) first = camera;
        }
    }
    return first;
}

float Camera::Aspect() const {
    const Input& input = Runtime::Current().input();
    return input.ScreenHeight() > 0 ? static_cast<float>(input.ScreenWidth()) / static_cast<float>(input.ScreenHeight())
                                    : 1.0f;
}

glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = transform();
    // Built from position and rotation alone, so the owner's scale doesn't stretch the view.
    const glm::mat4 world = glm::translate(glm::mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
    return glm::inverse(world);
}

glm::mat4 Camera::ProjectionMatrix() const {
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), Aspect(), nearClipPlane, farClipPlane);
}

Ray Camera::ScreenPointToRay(glm::vec2 screenPoint) const {
    const Input& input = Runtime::Current().input();
    const float ndcX = 2.0f * screenPoint.x / static_cast<float>(input.ScreenWidth()) - 1.0f;
    const float ndcY = 2.0f * screenPoint.y / static_cast<float>(input.ScreenHeight()) - 1.0f;
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    // With a field of view of 90 and a 1920 x 1080 screen, the middle of the right edge gives
    // (1.78, 0, 1).
    const glm::vec3 local(ndcX * tanHalf * Aspect(), ndcY * tanHalf, 1.0f);
    const Transform& t = transform();
    Ray ray;
    ray.Direction = glm::normalize(t.Rotation() * local);
    // Uses the unnormalized offset: its z is 1, so scaling by nearClipPlane lands exactly on the
    // near plane.
    ray.Origin = t.Position() + t.Rotation() * (local * nearClipPlane);
    return ray;
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 worldPoint) const {
    const Input& input = Runtime::Current().input();
    const glm::vec4 view = ViewMatrix() * glm::vec4(worldPoint, 1.0f);
    const glm::vec4 clip = ProjectionMatrix() * view;
    // w is zero for a point in the camera's own plane, which would divide by zero.
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    const glm::vec2 ndc(clip.x / w, clip.y / w);
    return {(ndc.x + 1.0f) * 0.5f * static_cast<float>(input.ScreenWidth()),
            (ndc.y + 1.0f) * 0.5f * static_cast<float>(input.ScreenHeight()), view.z};
}

glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 p) const {
    const Input& input = Runtime::Current().input();
    const float ndcX = 2.0f * p.x / static_cast<float>(input.ScreenWidth()) - 1.0f;
    const float ndcY = 2.0f * p.y / static_cast<float>(input.ScreenHeight()) - 1.0f;
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    const glm::vec3 local(ndcX * tanHalf * Aspect() * p.z, ndcY * tanHalf * p.z, p.z);
    return transform().Position() + transform().Rotation() * local;
}

}  // namespace Platform
