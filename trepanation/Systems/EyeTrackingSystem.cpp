/*
 * Aims the patient's eyes at the pointer, frame by frame. The pointer position is turned into a
 * gaze point through the main camera, the point goes to the debug log, and both eyes are then
 * turned to it. The camera is looked up once, in Init, so Run does nothing while that reference is
 * empty.
 */
#include "trepanation/Systems/EyeTrackingSystem.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "operation/liveliness/Liveliness.h"
#include "platform/ecs/World.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "trepanation/SceneComponents/ZombiePointsUc.h"

namespace Trepanation::Systems {

void EyeTrackingSystem::Init() {
    _zombieFilter = GetWorld().Filter<Components::ZombieComponent>();
    mainCamera = Platform::Ref<Platform::Camera>(Platform::Camera::Main());
}

void EyeTrackingSystem::Run() {
    const Platform::Camera* camera = mainCamera.Get();
    if (camera == nullptr) return;
    for (auto [entity, zombie] : _zombieFilter) {
        const SceneComponents::ZombiePointsUc* points = zombie.ZombiePointsUc.Get();
        if (points == nullptr) continue;
        const glm::vec3 gaze = Operation::Liveliness::GazePoint(*camera, Platform::Input::GetPointerPosition());
        // Formatted on the stack: a debug line every frame must not allocate.
        char line[96];
        const int length = std::snprintf(line, sizeof line, "gaze (%.3f, %.3f, %.3f)", static_cast<double>(gaze.x),
                                         static_cast<double>(gaze.y), static_cast<double>(gaze.z));
        // snprintf returns the length of the full text, negative on failure: a result of 120 is
        // cut to the 95 characters the buffer holds.
        if (length > 0)
            Platform::Log::Debug(std::string_view(line, std::min(static_cast<std::size_t>(length), sizeof line - 1)));
        Operation::Liveliness::LookAt(points->eyeLeft.Get(), points->eyeRight.Get(), gaze);
    }
}

}  // namespace Trepanation::Systems
