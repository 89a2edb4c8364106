#pragma once
// The teeth scene's authored values, handed to its systems at scene start.

#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/DataAsset.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace Teeth::Data {

class TeethData final : public Platform::DataAsset {
public:
    glm::vec3 zombiePosition{0.0f};  // world position of the patient (created unrotated)

    Platform::Ref<Platform::GameObject> hammerPrefab;
    glm::vec3 hammerPosition{0.0f};  // where the hammer is made and first aims; its z stays for the scene
    float hammerSpeed = 0.0f;        // glide rate per second
    float xRange = 0.0f;             // the aim's x stays within -xRange .. +xRange (world units)

    Platform::Ref<Platform::GameObject> trayPrefab;
    glm::vec3 trayStartPosition{0.0f};  // the tray's place before it slides in, and after
    glm::vec3 trayPosition{0.0f};       // its working place

    glm::vec3 cameraStartPosition{0.0f};  // once the operation is done
    glm::vec3 cameraStartRotation{0.0f};  // Euler degrees
    glm::vec3 cameraTeethPosition{0.0f};  // knocking the teeth out
    glm::vec3 cameraTeethRotation{0.0f};
    glm::vec3 cameraInsertPosition{0.0f};  // setting the new teeth
    glm::vec3 cameraInsertRotation{0.0f};
    float cameraSpeed = 0.0f;  // glide rate per second

    // The spare tooth sets; three distinct ones are offered. Each carries a TeethIformation.
    std::vector<Platform::Ref<Platform::GameObject>> teeth;
};

}  // namespace Teeth::Data
