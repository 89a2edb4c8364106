/*
 * Updates the breathing volume every frame from the world positions of the camera and the
 * patient's points object. Init stores the camera and filter that Run reads.
 */
#include "limb/Systems/VolumeSystem.h"

#include "limb/SceneComponents/SoundManager.h"
#include "operation/liveliness/Liveliness.h"
#include "platform/ecs/World.h"

namespace Limb::Systems {

void VolumeSystem::Init() {
    _camera = Platform::Ref<Platform::Camera>(Require<Platform::Camera>());
    _zombieFilter = GetWorld().Filter<Components::ZombieComponent>();
}

void VolumeSystem::Run() {
    const Platform::Camera* camera = _camera.Get();
    if (camera == nullptr) return;
    for (auto [entity, zombie] : _zombieFilter) {
        const SceneComponents::ZombiePointsUc* points = zombie.ZombiePointsUc.Get();
        if (points == nullptr) continue;
        // There is one shared breath volume, so with several patients the last one in the filter
        // decides it.
        SceneComponents::SoundManager::Instance().SetBreathVolume(
            Operation::Liveliness::BreathVolume(camera->transform().Position(), points->transform().Position()));
    }
}

}  // namespace Limb::Systems
