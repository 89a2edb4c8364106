/*
 * Moves the office camera a small step each frame. Init places the camera and creates the two
 * filters; Run then picks one of three cases: fly while a CameraPositionEvent exists, hold still
 * while only a ReadyToAnimateEvent exists, otherwise drift home and sway. Flight and sway share
 * _localEulerAngleY: a flight writes it from the yaw it has reached, and the sway carries on from
 * that value.
 */
#include "office/Systems/CameraSystem.h"

#include <algorithm>

#include "operation/components/Glide.h"
#include "platform/ecs/World.h"
#include "platform/time/Time.h"

namespace Office::Systems {

void CameraSystem::Init() {
    _officeData = &Require<Data::OfficeData>();
    Platform::Camera& camera = Require<Platform::Camera>();
    _camera = Platform::Ref<Platform::Camera>(camera);
    _cameraPositionFilter = GetWorld().Filter<Components::CameraPositionEvent>();
    _readyToAnimateFilter = GetWorld().Filter<Components::ReadyToAnimateEvent>();

    Platform::Transform& transform = camera.transform();
    _cameraTransform = Platform::Ref<Platform::Transform>(transform);
    transform.SetPosition(_officeData->cameraStartPosition);
    // The authored yaw and roll stay; the pitch is the office's.
    const glm::vec3 authored = transform.EulerAngles();
    transform.SetRotation(Platform::QuatFromEuler({_officeData->cameraStartAngle, authored.y, authored.z}));
    _localEulerAngleY = authored.y;
}

void CameraSystem::Run() {
    if (!_cameraPositionFilter.IsEmpty()) {
        // The first purchase's pose; the ones queued behind it go with it on arrival.
        Components::CameraPositionEvent first{};
        for (auto [entity, flight] : _cameraPositionFilter) {
            first = flight;
            break;
        }
        MoveCameraTo(first.CameraPosition, first.CameraRotation);
        return;
    }
    if (_readyToAnimateFilter.IsEmpty()) CameraDefaultState();
}

void CameraSystem::MoveCameraTo(glm::vec3 position, glm::vec3 rotation) {
    Platform::Transform* camera = _cameraTransform.Get();
    if (!camera) return;
    // With a cameraSpeed of 2 and a frame of 0.02 s, t is 0.04: the camera covers 4% of the way
    // left.
    const float t = Operation::GlideFactor(_officeData->cameraSpeed, Platform::Time::DeltaTime());
    const glm::vec3 before = camera->Position();
    camera->SetPosition(Operation::GlideTowards(before, position, t));
    camera->SetRotation(Operation::TurnTowards(camera->Rotation(), Platform::QuatFromEuler(rotation), t));

    const float yaw = camera->EulerAngles().y;
    // With limits of -20 and 20, a yaw read as 350 gives 0, 35 gives 20, and 10 stays 10.
    _localEulerAngleY = yaw > WrappedYaw ? 0.0f : std::max(_officeData->minAngle, std::min(yaw, _officeData->maxAngle));

    // Tested on where the camera was before this frame's step, so the flight ends a frame after it got there.
    if (!Operation::Arrived(before, position)) return;
    Platform::Ecs::World& world = GetWorld();
    for (auto [entity, flight] : _cameraPositionFilter) world.Destroy(entity);
}

void CameraSystem::CameraDefaultState() {
    Platform::Transform* camera = _cameraTransform.Get();
    if (!camera) return;
    const Data::OfficeData& data = *_officeData;
    const float dt = Platform::Time::DeltaTime();
    const float t = Operation::GlideFactor(data.cameraSpeed, dt);
    camera->SetPosition(Operation::GlideTowards(camera->Position(), data.cameraStartPosition, t));

    const float step = data.cameraSpeed * dt;
    // The limit is tested after the step, so the yaw can pass it before the direction flips: with
    // maxAngle 20 and a step of 0.5, 19.8 becomes 20.3, and the next frame returns to 19.8.
    if (_turnRight) {
        _localEulerAngleY += step;
        if (_localEulerAngleY > data.maxAngle) _turnRight = false;
    } else {
        _localEulerAngleY -= step;
        if (_localEulerAngleY < data.minAngle) _turnRight = true;
    }
    // The sway sets pitch and yaw but keeps the roll the camera has now.
    const float roll = camera->EulerAngles().z;
    const glm::quat sway = Platform::QuatFromEuler({data.cameraStartAngle, _localEulerAngleY, roll});
    camera->SetRotation(Operation::TurnTowards(camera->Rotation(), sway, t));
}

}  // namespace Office::Systems
