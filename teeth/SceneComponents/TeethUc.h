#pragma once
// One rotten tooth that the hammer can knock out. It is fixed (its rigid body
// kinematic) while it has strength left, comes loose on the blow that takes the
// strength to exactly 0, and is gone `lifetime` seconds of game time later.

#include "platform/physics/Rigidbody.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/scene/RunState.h"

namespace Teeth::SceneComponents {

class TeethUc final : public Platform::Cloneable<TeethUc, Platform::Behaviour> {
public:
    static constexpr const char* LifeTimeRoutine = "LifeTime";

    int toothStrength = 0;  // blows it takes before it comes loose; 0 or less: never
    float lifetime = 1.0f;  // seconds from coming loose to vanishing

    void Awake() override;
    // One blow.
    void Kick();

private:
    Platform::Routine LifeTime();

    Platform::RunState<Platform::Ref<Platform::Rigidbody>> _rigidbody;  // on this object, found when it wakes
};

}  // namespace Teeth::SceneComponents
