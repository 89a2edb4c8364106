#pragma once
// Flies the trepanation camera to the pose of the current phase. It starts on the
// start pose exactly (the first frame already shows it) and heads at once for the
// trepanation pose while the skull is ground, the extraction pose while the brain
// is taken out, the insert pose while a new item is chosen, the trepanation pose
// again for the staples, and the start pose once the operation is done.

#include <glm/glm.hpp>

#include "operation/camera/CameraFlight.h"
#include "platform/ecs/Filter.h"
#include "platform/ecs/System.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "trepanation/Components/CompletedEvent.h"
#include "trepanation/Components/ExtractionEvent.h"
#include "trepanation/Components/FastenEvent.h"
#include "trepanation/Components/InsertEvent.h"
#include "trepanation/Data/TrepanationData.h"

namespace Trepanation::Systems {

class CameraMoveSystem final : public Platform::Ecs::System {
public:
    void Init() override;
    void Run() override;

    // The pose the camera heads for now (first matching phase wins).
    Operation::CameraPose CurrentPose() const;

private:
    Platform::Ref<Platform::Camera> _camera;
    const Data::TrepanationData* _trepanationData = nullptr;
    Platform::Ecs::Filter<Components::ExtractionEvent> _extractionFilter;
    Platform::Ecs::Filter<Components::InsertEvent> _insertFilter;
    Platform::Ecs::Filter<Components::FastenEvent> _fastenFilter;
    Platform::Ecs::Filter<Components::CompletedEvent> _completedFilter;
    Platform::Ref<Platform::Transform> _cameraTransform;
    glm::vec3 _newRotation{0.0f};
    glm::vec3 _newPosition{0.0f};
};

}  // namespace Trepanation::Systems
