#pragma once
// Flies the teeth camera to the pose of the current phase: the mouth while the
// hammer works (after 0.5 s), the insert pose once the teeth are out, the start
// pose when the operation is done. It turns the camera's local orientation.

#include "operation/camera/CameraFlight.h"
#include "platform/ecs/Filter.h"
#include "platform/ecs/System.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "teeth/Components/CompletedEvent.h"
#include "teeth/Components/ToothlessEvent.h"
#include "teeth/Data/TeethData.h"

namespace Teeth::Systems {

class CameraSystem final : public Platform::Ecs::System {
public:
    void Init() override;
    void Run() override;

    // The pose the camera heads for now.
    Operation::CameraPose CurrentPose() const;

private:
    const Data::TeethData* _teethData = nullptr;
    Platform::Ref<Platform::Camera> _camera;
    Platform::Ecs::Filter<Components::ToothlessEvent> _toothlessFilter;
    Platform::Ecs::Filter<Components::CompletedEvent> _completedFilter;
    Platform::Ref<Platform::Transform> _cameraTransform;
    Operation::StartDelay _delay;
};

}  // namespace Teeth::Systems
