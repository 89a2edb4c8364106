/*
 * Carries the hammer from tap to blow. Aim turns a tap into a target in _hammerPosition and sets
 * _needKick; Run glides the hammer there over the following frames and spends _needKick on one
 * strike at arrival. Aim comes last in the loop body, so a tap first moves the hammer in the next
 * Run. Teeth are not counted here: Run reads `completed` from the patient's TeethProgressUc and
 * adds ToothlessEvent, after which later runs return at once.
 */
#include "teeth/Systems/HammerSystem.h"

#include <algorithm>

#include "operation/components/Glide.h"
#include "operation/components/Markers.h"
#include "operation/components/RequireRef.h"
#include "platform/ecs/World.h"
#include "platform/haptics/Haptics.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "teeth/SceneComponents/SoundManager.h"
#include "teeth/SceneComponents/TeethProgressUc.h"

namespace Teeth::Systems {
namespace {

void SetKick(const Platform::Ref<Platform::Animator>& animator, bool value) {
    if (Platform::Animator* target = animator.Get()) target->SetBool(HammerSystem::KickState, value);
}

}  // namespace

void HammerSystem::Init() {
    _world = &GetWorld();
    _camera = Platform::Ref<Platform::Camera>(Require<Platform::Camera>());
    _teethData = &Require<Data::TeethData>();
    _hammerFilter = _world->Filter<Components::HammerComponent>();
    _zombieFilter = _world->Filter<Components::ZombieComponent>();
    _toothlessFilter = _world->Filter<Components::ToothlessEvent>();

    // The target starts at the spawn position, which keeps the hammer still until the first tap
    // and supplies the z that Aim leaves unchanged.
    _hammerPosition = _teethData->hammerPosition;
    Platform::GameObject& hammer =
        Platform::GameObject::Instantiate(Operation::RequireRef(_teethData->hammerPrefab, "TeethData.hammerPrefab"),
                                          _teethData->hammerPosition, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    const Platform::Ecs::Entity entity = _world->NewEntity();
    Components::HammerComponent& component = _world->Add<Components::HammerComponent>(entity);
    component.SceneObject = Platform::Ref<Platform::GameObject>(hammer);
    component.Transform = Platform::Ref<Platform::Transform>(hammer.transform());
    component.Animator = Platform::Ref<Platform::Animator>(hammer.GetComponentInChildren<Platform::Animator>(true));
}

void HammerSystem::Run() {
    // The marker stays for the scene: the hammer phase is over for good.
    if (!_toothlessFilter.IsEmpty()) return;
    for (auto [hammerEntity, hammer] : _hammerFilter) {
        for (auto [zombieEntity, zombie] : _zombieFilter) {
            // Completion. The rest of this frame still runs once on the hidden hammer.
            const SceneComponents::ZombiePointsUc* points = zombie.ZombiePointsUc.Get();
            const SceneComponents::TeethProgressUc* progress = points ? points->teethProgress.Get() : nullptr;
            if (progress != nullptr && progress->completed) {
                Operation::AddMarker<Components::ToothlessEvent>(*_world);
                SetKick(zombie.Animator, false);
                if (Platform::GameObject* object = hammer.SceneObject.Get()) object->SetActive(false);
            }

            Platform::Transform* transform = hammer.Transform.Get();
            if (transform == nullptr) return;

            // Glide. A paused game has no frame time, so the hammer stands still.
            const float t = Operation::GlideFactor(_teethData->hammerSpeed, Platform::Time::DeltaTime());
            const glm::vec3 position = Operation::GlideTowards(transform->Position(), _hammerPosition, t);
            transform->SetPosition(position);

            // Strike: "Kick" is true for exactly the one frame of arrival.
            if (_needKick && glm::distance(position, _hammerPosition) < ArrivalDistance) {
                SetKick(hammer.Animator, true);
                SetKick(zombie.Animator, true);
                SceneComponents::SoundManager& sound = SceneComponents::SoundManager::Instance();
                sound.PlayHammer(HammerSoundDelay);
                sound.PlayBrokenTeeth(BrokenTeethSoundDelay);
                Platform::Haptics::HeavyImpact();
                // Without this the hammer, resting at its target, would strike again in every
                // frame. The next Run takes the else branch and sets "Kick" back to false.
                _needKick = false;
            } else {
                SetKick(hammer.Animator, false);
                SetKick(zombie.Animator, false);
            }

            // This leaves both loops, so a frame without an accepted tap visits just the first
            // pair. The loops rely on there being one hammer and one patient.
            if (!Aim(hammer)) return;
        }
    }
}

bool HammerSystem::Aim(const Components::HammerComponent& hammer) {
    if (!Platform::Input::GetPointerDown()) return false;
    // A tap in the frame of a strike is dropped.
    const Platform::Animator* animator = hammer.Animator.Get();
    // Otherwise a second tap on the same spot would strike in the next Run with "Kick" still true,
    // leaving no false frame between the two blows.
    if (animator != nullptr && animator->GetBool(KickState)) return false;
    const Platform::Camera* camera = _camera.Get();
    if (camera == nullptr) return false;
    Platform::RaycastHit hit;
    if (!Platform::Physics::Raycast(camera->ScreenPointToRay(Platform::Input::GetPointerPosition()), RayLength, hit))
        return false;
    // The mouth is recognised by its object name, so renaming that object would make every tap
    // miss.
    if (hit.collider == nullptr || hit.collider->gameObject().name() != MouthColliderName) return false;
    _needKick = true;
    // With xRange 0.5, a hit at x 0.8 and y 1.0 aims at x 0.5 and y 0.71. xRange must not be
    // negative, because std::clamp needs its low bound no greater than its high one. A tap made
    // before the hammer arrives replaces the target, and the two taps give one blow.
    _hammerPosition.x = std::clamp(hit.point.x, -_teethData->xRange, _teethData->xRange);
    _hammerPosition.y = hit.point.y - AimDrop;
    return true;
}

}  // namespace Teeth::Systems
