/*
 * Translates the detached and hand-selected markers into animator triggers on each patient's face.
 * Init sets up the filters that Run polls.
 */
#include "limb/Systems/FaceAnimatinSystem.h"

#include "limb/SceneComponents/ZombiePointsUc.h"
#include "platform/ecs/World.h"

namespace Limb::Systems {

void FaceAnimatinSystem::Init() {
    _zombieFilter = GetWorld().Filter<Components::ZombieComponent>();
    _detachedFilter = GetWorld().Filter<Components::DetachedEvent>();
    _handSelectedFilter = GetWorld().Filter<Components::HandSelectedEvent>();
}

void FaceAnimatinSystem::Run() {
    _animationState = !_detachedFilter.IsEmpty();
    for (auto [entity, zombie] : _zombieFilter) {
        const SceneComponents::ZombiePointsUc* points = zombie.ZombiePointsUc.Get();
        Platform::Animator* face = points ? points->animator.Get() : nullptr;
        if (_animationState && !_isHandDetouched) {
            if (face != nullptr) face->SetTrigger(Screeam);
            // Set even if this face has no animator, so the scream is not made up for later. With
            // no patient entity at all it stays pending.
            _isHandDetouched = true;
        }
        if (!_handSelectedFilter.IsEmpty() && face != nullptr) face->SetTrigger(Auch);
    }
}

}  // namespace Limb::Systems
