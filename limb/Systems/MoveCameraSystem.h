#pragma once
// Flies the limb camera to the pose of the current phase, after a 0.5 s wait: the
// arm while the old hand is pulled off, the tray while a new hand is chosen, the
// wrist while the screw goes in, the start pose once the operation is done. It
// turns the camera's world orientation.

#include <glm/glm.hpp>

#include "limb/Components/CompletedEvent.h"
#include "limb/Components/DetachedEvent.h"
#include "limb/Components/HandSelectedEvent.h"
#include "limb/Data/LimbData.h"
#include "operation/camera/CameraFlight.h"
#include "platform/ecs/Filter.h"
#include "platform/ecs/System.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Ref.h"

namespace Limb::Systems {

class MoveCameraSystem final : public Platform::Ecs::System {
public:
    void Init() override;
    void Run() override;

    // The pose the camera heads for in the current phase.
    Operation::CameraPose CurrentPose() const;

private:
    const Data::LimbData* _limbData = nullptr;
    Platform::Ref<Platform::Camera> _camera;
    Platform::Ecs::Filter<Components::HandSelectedEvent> _handSelectFilter;
    Platform::Ecs::Filter<Components::CompletedEvent> _completedFilter;
    Platform::Ecs::Filter<Components::DetachedEvent> _detachedFilter;
    glm::vec3 _newPosition{0.0f};
    glm::vec3 _newRotation{0.0f};
    Operation::StartDelay _delay;
};

}  // namespace Limb::Systems
