/*
 * Chooses a camera pose from the phase markers and flies toward it a little each frame. Init
 * places the camera directly, CurrentPose maps the markers to a pose, and Run asks it again every
 * frame, so a new marker redirects the flight from wherever the camera is.
 */
#include "trepanation/Systems/CameraMoveSystem.h"

#include "platform/ecs/World.h"
#include "platform/time/Time.h"

namespace Trepanation::Systems {

void CameraMoveSystem::Init() {
    Platform::Camera& camera = Require<Platform::Camera>();
    _camera = Platform::Ref<Platform::Camera>(camera);
    _trepanationData = &Require<Data::TrepanationData>();
    Platform::Ecs::World& world = GetWorld();
    _extractionFilter = world.Filter<Components::ExtractionEvent>();
    _insertFilter = world.Filter<Components::InsertEvent>();
    _fastenFilter = world.Filter<Components::FastenEvent>();
    _completedFilter = world.Filter<Components::CompletedEvent>();
    _cameraTransform = Platform::Ref<Platform::Transform>(camera.transform());

    _newPosition = _trepanationData->cameraStartPosition;
    _newRotation = _trepanationData->cameraStartRotation;
    // Set outright rather than flown, since the first Run already heads for another pose.
    camera.transform().SetPositionAndRotation(_newPosition, Platform::QuatFromEuler(_newRotation));
}

// Tests the markers in the order the phases open, and the first one missing names the current
// phase. With extraction and insert present but no fasten, the first two tests fall through and
// the insert pose is returned. Reordering the tests would break this, because earlier markers are
// still there in later phases.
Operation::CameraPose CameraMoveSystem::CurrentPose() const {
    const Data::TrepanationData& data = *_trepanationData;
    if (_extractionFilter.IsEmpty()) return {data.cameraTrepanationPosition, data.cameraTrepanationRotation};
    if (_insertFilter.IsEmpty()) return {data.cameraExtractionPosition, data.cameraExtractionRotation};
    if (_fastenFilter.IsEmpty()) return {data.cameraInsertPosition, data.cameraInsertRotation};
    if (_completedFilter.IsEmpty()) return {data.cameraTrepanationPosition, data.cameraTrepanationRotation};
    return {data.cameraStartPosition, data.cameraStartRotation};
}

void CameraMoveSystem::Run() {
    if (_trepanationData == nullptr) return;  // the start-up failed and said so
    const Operation::CameraPose pose = CurrentPose();
    _newPosition = pose.Position;
    _newRotation = pose.Rotation;
    if (Platform::Transform* camera = _cameraTransform.Get())
        Operation::FlyCamera(*camera, {_newPosition, _newRotation}, _trepanationData->cameraSpeed,
                             Platform::Time::DeltaTime(), Operation::OrientationSpace::World);
}

}  // namespace Trepanation::Systems
