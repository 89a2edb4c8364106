#pragma once
// The limb scene's authored values, handed to its systems at scene start.

#include <glm/glm.hpp>

#include "platform/scene/DataAsset.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace Limb::Data {

class LimbData final : public Platform::DataAsset {
public:
    glm::vec3 zombiePosition{0.0f};  // world position of the patient
    glm::vec3 zombieRotation{0.0f};  // Euler degrees

    Platform::Ref<Platform::GameObject> teeth;     // unused by the scene
    Platform::Ref<Platform::GameObject> teethTop;  // worn while no teeth were chosen today
    Platform::Ref<Platform::GameObject> teethBottom;

    glm::vec3 cameraStartPosition{0.0f};   // once the operation is done
    glm::vec3 cameraStartRotation{0.0f};   // Euler degrees
    glm::vec3 cameraDetachPosition{0.0f};  // pulling the old hand off
    glm::vec3 cameraDetachRotation{0.0f};
    glm::vec3 cameraSelectPosition{0.0f};  // choosing the new hand
    glm::vec3 cameraSelectRotation{0.0f};
    glm::vec3 cameraScrewPosition{0.0f};  // driving the screw in
    glm::vec3 cameraScrewRotation{0.0f};
    float cameraSpeed = 0.0f;  // glide rate per second

    Platform::Ref<Platform::GameObject> tray;
    float traySpeed = 0.0f;             // glide rate per second
    glm::vec3 trayStartPosition{0.0f};  // before it slides in, and after
    glm::vec3 trayPosition{0.0f};       // its working place

    Platform::Ref<Platform::GameObject> bloodPrefab;  // unused by the scene

    Platform::Ref<Platform::GameObject> screwPrefab;
    glm::vec3 screwPosition{0.0f};
    Platform::Ref<Platform::GameObject> screwdriverPrefab;
    glm::vec3 screwdriverPosition{0.0f};

    int rotationSpeed = 0;      // spin rate of screw and screwdriver
    float spinDistance = 0.0f;  // how far the screw travels in
};

}  // namespace Limb::Data
