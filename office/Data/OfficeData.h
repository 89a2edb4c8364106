#pragma once
// The office scene's authored values, handed to its systems at scene start.

#include <glm/glm.hpp>

#include "platform/scene/DataAsset.h"

namespace Office::Data {

class OfficeData final : public Platform::DataAsset {
public:
    glm::vec3 cameraStartPosition{0.0f};  // rest position of the office camera
    float cameraStartAngle = 0.0f;        // its pitch, degrees
    float minAngle = 0.0f;                // limits of the idle sway, degrees of yaw
    float maxAngle = 0.0f;
    float cameraSpeed = 0.0f;   // flights, returns and the sway's degrees per second
    float lookDistance = 0.0f;  // unused by the scene
    float scaleSpeed = 0.0f;    // shrink and grow rate of a swap
};

}  // namespace Office::Data
