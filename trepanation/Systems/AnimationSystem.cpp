/*
 * Turns the operation's marker events into animator triggers. Init builds the filters and Run
 * polls them, so a trigger is set again in each frame its marker exists, except for the one-time
 * reaction guarded by firstRotate.
 */
#include "trepanation/Systems/AnimationSystem.h"

#include "platform/ecs/World.h"
#include "trepanation/SceneComponents/ZombiePointsUc.h"

namespace Trepanation::Systems {

void AnimationSystem::Init() {
    Platform::Ecs::World& world = GetWorld();
    _zombieFilter = world.Filter<Components::ZombieComponent>();
    _extractionFilter = world.Filter<Components::ExtractionEvent>();
    _fastenFilter = world.Filter<Components::FastenEvent>();
    _insertFilter = world.Filter<Components::InsertEvent>();
    _zombieRotateFilter = world.Filter<Components::ZombieRotateEvent>();
    _zombieRotateAngleFilter = world.Filter<Components::ZombieRotateAngleEvent>();
    _completedFilter = world.Filter<Components::CompletedEvent>();
}

void AnimationSystem::Run() {
    for (auto [entity, zombie] : _zombieFilter) {
        const SceneComponents::ZombiePointsUc* points = zombie.ZombiePointsUc.Get();
        Platform::Animator* face = points ? points->animator.Get() : nullptr;
        if (face == nullptr) continue;
        // The flag is set only after a face was found, so a patient without an animator does not
        // use up the single reaction.
        if (!_zombieRotateFilter.IsEmpty() && !firstRotate) {
            face->SetTrigger(Auch);
            firstRotate = true;
        }
        if (!_extractionFilter.IsEmpty()) face->SetTrigger(Surprised);
        // Must follow the Surprised step: both markers can exist together, and the reset then
        // cancels the trigger set just above.
        if (!_zombieRotateAngleFilter.IsEmpty()) {
            face->SetTrigger(Auch);
            face->ResetTrigger(Surprised);
        }
        if (!_completedFilter.IsEmpty()) face->SetTrigger(Happy);
    }
}

}  // namespace Trepanation::Systems
