/*
 * Moves the spare sets of teeth and lets the one in the mouth drive the HUD. GlidePart moves a set
 * and yields its target, which HudStep compares with the new position to tell whether the set is
 * seated. _prevConnected carries that answer to the next frame. CompletedEvent switches HudStep
 * from the choose button to the finish screen.
 */
#include "teeth/Systems/ToothMoveSystem.h"

#include "operation/components/Glide.h"
#include "operation/components/PartGlide.h"
#include "operation/hud/FinishScreen.h"
#include "operation/hud/HudControls.h"
#include "platform/ecs/World.h"
#include "platform/time/Time.h"
#include "teeth/SceneComponents/SoundManager.h"

namespace Teeth::Systems {

void ToothMoveSystem::Init() {
    _emitterUc = Platform::Ref<SceneComponents::EmitterUc>(Require<SceneComponents::EmitterUc>());
    _toothFilter = GetWorld().Filter<Components::ToothComponent>();
    _completedFilter = GetWorld().Filter<Components::CompletedEvent>();
}

void ToothMoveSystem::Run() {
    Operation::PartGlideRules rules;
    rules.FollowScale = true;
    rules.FloorAtTrayPoint = true;
    const float dt = Platform::Time::DeltaTime();
    const bool completed = !_completedFilter.IsEmpty();
    bool anyInMouth = false;
    for (auto [entity, tooth] : _toothFilter) {
        if (completed) tooth.Speed = GluedSpeed;
        glm::vec3 target(0.0f);
        // A false result skips the set before it can count as in the mouth, so `target` is read
        // only after a successful glide.
        if (!Operation::GlidePart(tooth, dt, rules, target)) continue;
        if (!tooth.InMouth) continue;
        anyInMouth = true;
        HudStep(tooth, target);
    }
    // No set in the mouth: none is seated, so the button goes (it must never offer
    // a choice that its press cannot make), and the next arrival reacts again.
    if (!anyInMouth && !completed) {
        _prevConnected = false;
        if (SceneComponents::EmitterUc* hud = _emitterUc.Get())
            Operation::HudControls::SetShown(hud->chooseThisButton, false);
    }
}

void ToothMoveSystem::HudStep(const Components::ToothComponent& tooth, glm::vec3 target) {
    const bool seated = Operation::Arrived(tooth.Transform->Position(), target, Tolerance);
    // Reacts to the change only: seated values of false, true, true over three frames give one
    // sound.
    if (seated && !_prevConnected) SceneComponents::SoundManager::Instance().PlayZombieReaction(0.0f);
    _prevConnected = seated;
    SceneComponents::EmitterUc* hud = _emitterUc.Get();
    if (hud == nullptr) return;
    if (_completedFilter.IsEmpty()) {
        Operation::HudControls::SetShown(hud->chooseThisButton, seated);
    } else if (!_showInterface) {
        // The operation was marked done by the choose press.
        Operation::FinishScreen::Fill(*hud);
        // Latched, so that later frames do not fill the finish screen again.
        _showInterface = true;
    }
}

}  // namespace Teeth::Systems
