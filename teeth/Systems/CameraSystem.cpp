/*
 * Picks one of three authored poses by which marker components exist and flies the camera there.
 * Init resolves the data, camera and filters that Run and CurrentPose use, so it has to come
 * first. No phase is stored: CurrentPose derives it anew on each call.
 */
#include "teeth/Systems/CameraSystem.h"

#include "platform/ecs/World.h"
#include "platform/time/Time.h"

namespace Teeth::Systems {

void CameraSystem::Init() {
    _teethData = &Require<Data::TeethData>();
    Platform::Camera& camera = Require<Platform::Camera>();
    _camera = Platform::Ref<Platform::Camera>(camera);
    _toothlessFilter = GetWorld().Filter<Components::ToothlessEvent>();
    _completedFilter = GetWorld().Filter<Components::CompletedEvent>();
    _cameraTransform = Platform::Ref<Platform::Transform>(camera.transform());
}

Operation::CameraPose CameraSystem::CurrentPose() const {
    // Tested first, so CompletedEvent has no effect on the pose until ToothlessEvent exists.
    if (_toothlessFilter.IsEmpty()) return {_teethData->cameraTeethPosition, _teethData->cameraTeethRotation};
    if (_completedFilter.IsEmpty()) return {_teethData->cameraInsertPosition, _teethData->cameraInsertRotation};
    return {_teethData->cameraStartPosition, _teethData->cameraStartRotation};
}

void CameraSystem::Run() {
    const float dt = Platform::Time::DeltaTime();
    if (!_delay.Elapsed(dt)) return;
    if (Platform::Transform* camera = _cameraTransform.Get())
        Operation::FlyCamera(*camera, CurrentPose(), _teethData->cameraSpeed, dt, Operation::OrientationSpace::Local);
}

}  // namespace Teeth::Systems
