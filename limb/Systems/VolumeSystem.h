#pragma once
// The breathing gets louder as the camera comes closer to the patient.

#include "limb/Components/ZombieComponent.h"
#include "platform/ecs/Filter.h"
#include "platform/ecs/System.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Ref.h"

namespace Limb::Systems {

class VolumeSystem final : public Platform::Ecs::System {
public:
    void Init() override;
    void Run() override;

private:
    Platform::Ref<Platform::Camera> _camera;
    Platform::Ecs::Filter<Components::ZombieComponent> _zombieFilter;
};

}  // namespace Limb::Systems
