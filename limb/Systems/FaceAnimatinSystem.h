#pragma once
// The patient's face reacts: a scream ("Screeam") once, in the first frame after
// the old hand is torn off, and "Auch" in every frame once the new hand is
// confirmed (the face controller must not restart the reaction on a repeat).

#include "limb/Components/DetachedEvent.h"
#include "limb/Components/HandSelectedEvent.h"
#include "limb/Components/ZombieComponent.h"
#include "platform/animation/Animator.h"
#include "platform/ecs/Filter.h"
#include "platform/ecs/System.h"

namespace Limb::Systems {

class FaceAnimatinSystem final : public Platform::Ecs::System {
public:
    static constexpr int Screeam = Platform::Animator::StringToHash("Screeam");
    static constexpr int Auch = Platform::Animator::StringToHash("Auch");

    void Init() override;
    void Run() override;

    bool Screamed() const { return _isHandDetouched; }

private:
    Platform::Ecs::Filter<Components::ZombieComponent> _zombieFilter;
    Platform::Ecs::Filter<Components::DetachedEvent> _detachedFilter;
    Platform::Ecs::Filter<Components::HandSelectedEvent> _handSelectedFilter;
    bool _animationState = false;
    bool _isHandDetouched = false;
};

}  // namespace Limb::Systems
