#pragma once
// The patient's eyes follow the player's finger. Uses the scene's main camera,
// looked up once at start (not the camera handed to the pipeline).

#include "limb/Components/ZombieComponent.h"
#include "platform/ecs/Filter.h"
#include "platform/ecs/System.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Ref.h"

namespace Limb::Systems {

class EyeTrackingSystem final : public Platform::Ecs::System {
public:
    void Init() override;
    void Run() override;

private:
    Platform::Ecs::Filter<Components::ZombieComponent> _zombieFilter;
    Platform::Ref<Platform::Camera> mainCamera;
};

}  // namespace Limb::Systems
