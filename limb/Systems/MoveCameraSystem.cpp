/*
 * Picks a camera pose from which phase markers exist and flies the camera toward it each frame.
 * Run depends on Init for the limb data and filters, and asks CurrentPose afresh each time, so a
 * new marker redirects the flight at once.
 */
#include "limb/Systems/MoveCameraSystem.h"

#include "platform/ecs/World.h"
#include "platform/time/Time.h"

namespace Limb::Systems {

void MoveCameraSystem::Init() {
    _limbData = &Require<Data::LimbData>();
    _camera = Platform::Ref<Platform::Camera>(Require<Platform::Camera>());
    _handSelectFilter = GetWorld().Filter<Components::HandSelectedEvent>();
    _completedFilter = GetWorld().Filter<Components::CompletedEvent>();
    _detachedFilter = GetWorld().Filter<Components::DetachedEvent>();
}

Operation::CameraPose MoveCameraSystem::CurrentPose() const {
    const Data::LimbData& data = *_limbData;
    // The order of the tests is the order of the phases. With the hand detached and selected but
    // nothing completed, the first three tests fall through to the screw pose.
    if (_detachedFilter.IsEmpty()) return {data.cameraDetachPosition, data.cameraDetachRotation};
    if (_handSelectFilter.IsEmpty()) return {data.cameraSelectPosition, data.cameraSelectRotation};
    if (!_completedFilter.IsEmpty()) return {data.cameraStartPosition, data.cameraStartRotation};
    return {data.cameraScrewPosition, data.cameraScrewRotation};
}

void MoveCameraSystem::Run() {
    const float dt = Platform::Time::DeltaTime();
    if (!_delay.Elapsed(dt)) return;
    const Operation::CameraPose pose = CurrentPose();
    _newPosition = pose.Position;
    _newRotation = pose.Rotation;
    if (Platform::Camera* camera = _camera.Get())
        Operation::FlyCamera(camera->transform(), pose, _limbData->cameraSpeed, dt, Operation::OrientationSpace::World);
}

}  // namespace Limb::Systems
