#pragma once
// Driving the screw in. Once the screwdriver has arrived (the frame after its
// Ready) the screw bar shows. While the pointer is held anywhere the screwdriver
// pushes forward at 2 per second until it is ahead of the screw; then both turn
// and advance together at 1/3 per second, filling the bar. A release backs the
// screwdriver off at 1 per second while the screw and the bar stay. At a screw
// progress of 1 the operation is done: CompletedEvent, the win sound and "End"
// on the patient. Both tools travel from where the first push found them, along
// the reverse of their forward axis, by LimbData.spinDistance.

#include "limb/Components/CompletedEvent.h"
#include "limb/Components/HandSelectedEvent.h"
#include "limb/Components/ScrewComponent.h"
#include "limb/Components/ScrewdriverComponent.h"
#include "limb/Components/ZombieComponent.h"
#include "limb/Data/LimbData.h"
#include "limb/SceneComponents/EmitterUc.h"
#include "platform/animation/Animator.h"
#include "platform/ecs/Filter.h"
#include "platform/ecs/System.h"
#include "platform/scene/Ref.h"

namespace Limb::Systems {

class SpinSystem final : public Platform::Ecs::System {
public:
    static constexpr int End = Platform::Animator::StringToHash("End");
    static constexpr float CatchUpRate = 2.0f;  // screwdriver progress per second while it is behind
    static constexpr float TurnDivisor = 3.0f;  // progress per second while turning: 1 / 3
    static constexpr float BackOffRate = 1.0f;  // screwdriver progress per second after a release
    static constexpr float HapticIntensity = 0.9f;
    static constexpr float HapticSharpness = 0.07f;
    static constexpr float HapticSeconds = 0.1f;

    void Init() override;
    void Run() override;

    float ScrewProgress() const { return _spinScrewProgress; }
    float ScrewdriverProgress() const { return _spinScrewdriverProgress; }
    bool Turning() const { return _rotateScrew; }
    bool ScrewdriverReady() const { return _screwdriverReady; }

private:
    void Release(float dt);
    void Push(float dt);

    Platform::Ecs::World* _world = nullptr;
    Platform::Ref<SceneComponents::EmitterUc> _emitterUc;
    const Data::LimbData* _limbData = nullptr;
    Platform::Ecs::Filter<Components::CompletedEvent> _completedFilter;
    Platform::Ecs::Filter<Components::ScrewdriverComponent> _screwdriverFilter;
    Platform::Ecs::Filter<Components::ScrewComponent> _screwFilter;
    Platform::Ecs::Filter<Components::HandSelectedEvent> _handSelectedFilter;
    Platform::Ecs::Filter<Components::ZombieComponent> _zombieFilter;
    float _spinScrewProgress = 0.0f;
    float _spinScrewdriverProgress = 0.0f;
    bool _rotateScrew = false;
    bool _screwdriverReady = false;
};

}  // namespace Limb::Systems
