#pragma once
// The office camera: at rest it sways slowly from side to side between the
// authored yaw limits; a purchase's CameraPositionEvent sends it to the new
// piece, and once there it glides back to the rest position and sways on from
// the yaw it arrived with. While a piece swap (ReadyToAnimateEvent) runs and
// no flight is asked for, it holds still.
//
// cameraSpeed is both the rate of every glide (position and orientation) and
// the sway's degrees per second.

#include <glm/vec3.hpp>

#include "office/Components/CameraPositionEvent.h"
#include "office/Components/ReadyToAnimateEvent.h"
#include "office/Data/OfficeData.h"
#include "platform/ecs/Filter.h"
#include "platform/ecs/System.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Office::Systems {

class CameraSystem final : public Platform::Ecs::System {
public:
    // A yaw read back above this (the reading is 0..360) is a slightly negative
    // heading: the sway starts again from 0 rather than from the upper limit.
    static constexpr float WrappedYaw = 300.0f;

    void Init() override;
    void Run() override;

    // One frame of a flight to a purchase's pose; on arrival the flight events go.
    void MoveCameraTo(glm::vec3 position, glm::vec3 rotation);
    // One frame of the way back to the rest position and of the sway.
    void CameraDefaultState();

    // Read-only views for tests.
    float SwayYaw() const { return _localEulerAngleY; }
    bool TurningRight() const { return _turnRight; }

private:
    const Data::OfficeData* _officeData = nullptr;
    Platform::Ref<Platform::Camera> _camera;
    Platform::Ref<Platform::Transform> _cameraTransform;
    Platform::Ecs::Filter<Components::CameraPositionEvent> _cameraPositionFilter;
    Platform::Ecs::Filter<Components::ReadyToAnimateEvent> _readyToAnimateFilter;
    bool _turnRight = true;          // the sway heads for maxAngle first
    float _localEulerAngleY = 0.0f;  // the sway's yaw now, degrees
};

}  // namespace Office::Systems
