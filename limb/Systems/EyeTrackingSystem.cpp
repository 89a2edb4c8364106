/*
 * Each frame, turns both eyes of every patient toward a point derived from the pointer position
 * and the camera. Without a camera the whole frame is skipped.
 */
#include "limb/Systems/EyeTrackingSystem.h"

#include "operation/liveliness/Liveliness.h"
#include "platform/ecs/World.h"
#include "platform/input/Input.h"

namespace Limb::Systems {

void EyeTrackingSystem::Init() {
    _zombieFilter = GetWorld().Filter<Components::ZombieComponent>();
    mainCamera = Platform::Ref<Platform::Camera>(Platform::Camera::Main());
}

void EyeTrackingSystem::Run() {
    const Platform::Camera* camera = mainCamera.Get();
    if (camera == nullptr) return;
    for (auto [entity, zombie] : _zombieFilter) {
        const SceneComponents::ZombiePointsUc* points = zombie.ZombiePointsUc.Get();
        // A patient whose points are gone is passed over, and the others still get their look.
        if (points == nullptr) continue;
        const glm::vec3 gaze = Operation::Liveliness::GazePoint(*camera, Platform::Input::GetPointerPosition());
        Operation::Liveliness::LookAt(points->eyeLeft.Get(), points->eyeRight.Get(), gaze);
    }
}

}  // namespace Limb::Systems
