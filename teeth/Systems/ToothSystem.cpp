/*
 * Feeds the shared picker and passes its result on to the patient's animator. Run gathers the
 * mouth socket and the animator from the patient entity and hands them to _picker, the animator
 * through a callback that sets "Insert". The picker keeps the drag state between frames and gets
 * its rules once, at construction. Once CompletedEvent exists, Run returns before reaching it.
 */
#include "teeth/Systems/ToothSystem.h"

#include "platform/ecs/World.h"
#include "teeth/SceneComponents/ZombiePointsUc.h"

namespace Teeth::Systems {
namespace {

void SetInsert(const Platform::Ref<Platform::Animator>& animator, bool value) {
    if (Platform::Animator* target = animator.Get()) target->SetBool(ToothSystem::Insert, value);
}

}  // namespace

Operation::PickRules ToothSystem::Rules() {
    Operation::PickRules rules;
    // Axes count from x as 0, so the snap is measured along y and the drag plane lies across z.
    rules.SnapAxis = 1;
    rules.SnapOffset = SnapHeight;
    rules.PlaneAxis = 2;
    rules.PlaneOffset = 0.0f;
    rules.AnchorToTrayOnPickUp = true;
    return rules;
}

void ToothSystem::Init() {
    _camera = Platform::Ref<Platform::Camera>(Require<Platform::Camera>());
    _toothFilter = GetWorld().Filter<Components::ToothComponent>();
    _zombieFilter = GetWorld().Filter<Components::ZombieComponent>();
    _completedEvent = GetWorld().Filter<Components::CompletedEvent>();
}

void ToothSystem::Run() {
    if (!_completedEvent.IsEmpty()) {
        // Confirmed: no more picking, and the mouth is told to close.
        if (!_toothFilter.IsEmpty())
            for (auto [entity, zombie] : _zombieFilter) SetInsert(zombie.Animator, false);
        return;
    }
    const Platform::Camera* camera = _camera.Get();
    if (camera == nullptr) return;

    Platform::Transform* socket = nullptr;
    Platform::Ref<Platform::Animator> patientController;
    for (auto [entity, zombie] : _zombieFilter) {
        if (const SceneComponents::ZombiePointsUc* points = zombie.ZombiePointsUc.Get())
            socket = points->teethPoint.Get();
        patientController = zombie.Animator;
    }
    // The callback holds a local variable by reference, so it must not be called after Run
    // returns.
    _picker.Run(_toothFilter, *camera, socket,
                [&patientController](bool inMouth) { SetInsert(patientController, inMouth); });
}

bool ToothSystem::AnyOtherInMouth(const Components::ToothComponent& currentToothComponent) const {
    return _picker.AnyOtherInSocket(_toothFilter, currentToothComponent);
}

void ToothSystem::SetToothColliders(bool enabled) const { _picker.SetColliders(_toothFilter, enabled); }

}  // namespace Teeth::Systems
