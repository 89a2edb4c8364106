#pragma once
// The teeth tutorial, last in the pipeline while the roster's tutorial is on:
// a tap hint on the mouth while the old teeth are knocked out, then a swipe from
// the first spare set to the mouth, gone for good once a set has been in the mouth.

#include "platform/ecs/Filter.h"
#include "platform/ecs/System.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Ref.h"
#include "teeth/Components/ToothComponent.h"
#include "teeth/Components/ToothlessEvent.h"
#include "teeth/Components/ZombieComponent.h"
#include "teeth/SceneComponents/EmitterUc.h"

namespace Teeth::Systems {

class TutorialSystem final : public Platform::Ecs::System {
public:
    void Init() override;
    void Run() override;

private:
    Platform::Ref<Platform::Camera> _camera;
    Platform::Ref<SceneComponents::EmitterUc> _emitterUc;
    Platform::Ecs::Filter<Components::ToothlessEvent> _toothlessFilter;
    Platform::Ecs::Filter<Components::ZombieComponent> _zombieFilter;
    Platform::Ecs::Filter<Components::ToothComponent> _toothFilter;
};

}  // namespace Teeth::Systems
