#pragma once
// The trepanation scene's authored values, handed to its systems at scene start.

#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/DataAsset.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace Trepanation::Data {

class TrepanationData final : public Platform::DataAsset {
public:
    Platform::Ref<Platform::GameObject> teethPrefab;     // unused by the scene
    Platform::Ref<Platform::GameObject> teethPrefabTop;  // worn while no teeth were chosen today
    Platform::Ref<Platform::GameObject> teethPrefabBottom;

    glm::vec3 zombiePosition{0.0f};  // world position of the patient
    glm::vec3 zombieRotation{0.0f};  // Euler degrees
    float zombieRotateSpeed = 0.0f;  // turning rate while grinding and after each staple

    glm::vec3 cameraStartPosition{0.0f};        // at the start, and once the operation is done
    glm::vec3 cameraStartRotation{0.0f};        // Euler degrees
    glm::vec3 cameraTrepanationPosition{0.0f};  // grinding and stapling
    glm::vec3 cameraTrepanationRotation{0.0f};
    glm::vec3 cameraExtractionPosition{0.0f};  // taking the brain out
    glm::vec3 cameraExtractionRotation{0.0f};
    glm::vec3 cameraInsertPosition{0.0f};  // putting the new item in
    glm::vec3 cameraInsertRotation{0.0f};
    float cameraSpeed = 0.0f;  // glide rate per second

    Platform::Ref<Platform::GameObject> grinderGameObject;
    glm::vec3 grinderStartPosition{0.0f};
    glm::vec3 grinderEndPosition{0.0f};
    glm::vec3 grinderRotation{0.0f};
    glm::vec3 grinderUseRotation{0.0f};
    glm::vec3 grinderShiftPosition{0.0f};
    glm::vec3 grinderUseShiftPosition{0.0f};

    Platform::Ref<Platform::GameObject> trayGameObject;
    glm::vec3 trayStartPosition{0.0f};   // before it slides in, and after
    glm::vec3 trayInsertPosition{0.0f};  // its working place
    glm::vec3 trayRotation{0.0f};
    std::vector<Platform::Ref<Platform::GameObject>> trayItems;  // the spare items offered

    Platform::Ref<Platform::GameObject> staplerGameObject;
    glm::vec3 staplerStartPosition{0.0f};
    glm::vec3 staplerEndPosition{0.0f};
    glm::vec3 staplerRotation{0.0f};
    glm::vec3 staplerUseRotation{0.0f};
    glm::vec3 staplerShiftPosition{0.0f};
    glm::vec3 staplerUseShiftPosition{0.0f};
    int staplesCount = 0;  // staples round the head
    Platform::Ref<Platform::GameObject> stapleGameObject;
    glm::vec3 stapleShiftPosition{0.0f};
    glm::vec3 stapleShiftRotation{0.0f};
};

}  // namespace Trepanation::Data
