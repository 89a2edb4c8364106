#pragma once
// The limb tutorial, last in the pipeline while the roster's tutorial is on:
//  1. the old hand is on: a swipe from the arm's handPoint one unit along world x;
//  2. a new hand is to be chosen: off while a hand is attached, else a swipe from
//     the first spare hand to the handPoint;
//  3. the screw is in: off;
//  4. the screw step: the cursor back, holding at (500, 500).

#include "limb/Components/CompletedEvent.h"
#include "limb/Components/DetachedEvent.h"
#include "limb/Components/HandComponent.h"
#include "limb/Components/HandSelectedEvent.h"
#include "limb/Components/ZombieComponent.h"
#include "limb/SceneComponents/EmitterUc.h"
#include "platform/ecs/Filter.h"
#include "platform/ecs/System.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Ref.h"

namespace Limb::Systems {

class TutorialSystem final : public Platform::Ecs::System {
public:
    void Init() override;
    void Run() override;

private:
    Platform::Ref<Platform::Camera> _camera;
    Platform::Ref<SceneComponents::EmitterUc> _emitterUc;
    Platform::Ecs::Filter<Components::ZombieComponent> _zombieFilter;
    Platform::Ecs::Filter<Components::HandSelectedEvent> _handSelectFilter;
    Platform::Ecs::Filter<Components::CompletedEvent> _completedFilter;
    Platform::Ecs::Filter<Components::DetachedEvent> _detachedFilter;
    Platform::Ecs::Filter<Components::HandComponent> _handComponent;
};

}  // namespace Limb::Systems
