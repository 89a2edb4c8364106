#pragma once
// What makes the patient feel alive in every operation: the eyes follow the
// player's finger and the breathing gets louder as the camera comes closer.
// Neither changes game state.

#include <glm/glm.hpp>

#include "platform/scene/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace Operation::Liveliness {

// 1 / (1.5 × distance): full volume (after the source's clamp to 1) closer than 2/3
// of a unit, one third at 2 units.
inline float BreathVolume(glm::vec3 cameraPosition, glm::vec3 patientPosition) {
    return 1.0f / (glm::distance(cameraPosition, patientPosition) * 1.5f);
}

// The world point under the pointer on the camera's near plane.
inline glm::vec3 GazePoint(const Platform::Camera& camera, glm::vec2 pointer) {
    return camera.ScreenToWorldPoint(glm::vec3(pointer, camera.nearClipPlane));
}

// Turns each eye's forward axis at `point`, world up as up.
inline void LookAt(Platform::GameObject* eyeLeft, Platform::GameObject* eyeRight, glm::vec3 point) {
    if (eyeLeft != nullptr) eyeLeft->transform().LookAt(point, glm::vec3(0.0f, 1.0f, 0.0f));
    if (eyeRight != nullptr) eyeRight->transform().LookAt(point, glm::vec3(0.0f, 1.0f, 0.0f));
}

}  // namespace Operation::Liveliness
