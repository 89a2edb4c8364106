/*
 * Turns holding and releasing the pointer into the driving of the screw. Two progress values share
 * the work: the screw's only grows, while the screwdriver's falls back on release and has to catch
 * up before the screw turns again. Run gates on the confirmed hand, then on completion, then on
 * the screwdriver's arrival, and only then calls Push or Release. Push adds the CompletedEvent
 * that ends the turning and that other systems react to.
 */
#include "limb/Systems/SpinSystem.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "limb/SceneComponents/SoundManager.h"
#include "operation/components/Markers.h"
#include "platform/ecs/World.h"
#include "platform/haptics/Haptics.h"
#include "platform/input/Input.h"
#include "platform/time/Time.h"

namespace Limb::Systems {
namespace {

// From `start` toward start − forward × distance, at `fraction` (0 to 1) of the way.
glm::vec3 TravelPoint(glm::vec3 start, glm::vec3 forward, float distance, float fraction) {
    const glm::vec3 end = start - forward * distance;
    // Clamping matters because progress can overshoot either end by part of a frame's step. With
    // start at the origin, forward (0, 0, 1), distance 0.2 and fraction 0.5, the result is (0, 0,
    // -0.1).
    return start + (end - start) * std::clamp(fraction, 0.0f, 1.0f);
}

// The new turn is multiplied on the right, so the axis is the part's own and not its parent's. A
// part that is gone is skipped.
void Turn(const Platform::Ref<Platform::Transform>& part, glm::vec3 axis, float degrees) {
    if (Platform::Transform* transform = part.Get())
        transform->SetLocalRotation(transform->LocalRotation() * glm::angleAxis(glm::radians(degrees), axis));
}

}  // namespace

void SpinSystem::Init() {
    _world = &GetWorld();
    _emitterUc = Platform::Ref<SceneComponents::EmitterUc>(Require<SceneComponents::EmitterUc>());
    _limbData = &Require<Data::LimbData>();
    _completedFilter = _world->Filter<Components::CompletedEvent>();
    _screwdriverFilter = _world->Filter<Components::ScrewdriverComponent>();
    _screwFilter = _world->Filter<Components::ScrewComponent>();
    _handSelectedFilter = _world->Filter<Components::HandSelectedEvent>();
    _zombieFilter = _world->Filter<Components::ZombieComponent>();
}

void SpinSystem::Run() {
    if (_handSelectedFilter.IsEmpty()) return;
    SceneComponents::EmitterUc* hud = _emitterUc.Get();
    Platform::GameObject* bar = hud ? hud->barParent.Get() : nullptr;
    // Push no longer runs after completion, so the sound it started has to be stopped here.
    if (!_completedFilter.IsEmpty()) {
        SceneComponents::SoundManager::Instance().ScrewDriverPlay(false);
        if (bar != nullptr) bar->SetActive(false);
        return;
    }
    if (!_screwdriverReady) {
        // Turning begins at the earliest in the frame after the arrival.
        for (auto [entity, screwdriver] : _screwdriverFilter) _screwdriverReady = screwdriver.Ready;
        return;
    }
    if (bar != nullptr && !bar->ActiveInHierarchy()) bar->SetActive(true);

    const float dt = Platform::Time::DeltaTime();
    if (Platform::Input::GetPointer()) {
        Push(dt);
    } else {
        Release(dt);
    }
}

void SpinSystem::Release(float dt) {
    // Only the screwdriver backs off; the screw keeps its depth. The last step may end just below
    // zero, say 0.01 less 0.03, and TravelPoint treats that as 0.
    if (_spinScrewdriverProgress > 0.0f) _spinScrewdriverProgress -= dt * BackOffRate;
    for (auto [entity, screwdriver] : _screwdriverFilter) {
        if (!screwdriver.StartPosition) return;  // never pushed yet
        if (Platform::Transform* transform = screwdriver.Transform.Get())
            transform->SetPosition(TravelPoint(*screwdriver.StartPosition, transform->Forward(),
                                               _limbData->spinDistance, _spinScrewdriverProgress));
    }
    SceneComponents::SoundManager::Instance().ScrewDriverPlay(false);
    Platform::Haptics::Stop();
}

void SpinSystem::Push(float dt) {
    Platform::Haptics::Continuous(HapticIntensity, HapticSharpness, HapticSeconds,
                                  Platform::HapticFallback::LightImpact);
    SceneComponents::SoundManager& sound = SceneComponents::SoundManager::Instance();
    sound.ScrewDriverPlay(true);

    // With the screw at 0.3 and the screwdriver at 0.1, only the screwdriver advances, until it
    // passes 0.3. Equal values also count as not yet engaged, so the screwdriver always moves
    // first.
    _rotateScrew = _spinScrewProgress < _spinScrewdriverProgress;
    if (_rotateScrew) {
        // Both advance by the same amount, which keeps the screwdriver ahead and the screw turning
        // for as long as the push lasts.
        _spinScrewdriverProgress += dt / TurnDivisor;
        _spinScrewProgress += dt / TurnDivisor;
        if (SceneComponents::EmitterUc* hud = _emitterUc.Get())
            if (Platform::Image* fill = hud->barForeground.Get()) fill->SetFillAmount(_spinScrewProgress);
        if (_spinScrewProgress >= 1.0f) {
            // Done; the tools still take this frame's step below.
            Operation::AddMarker<Components::CompletedEvent>(*_world);
            sound.PlayWin(0.0f);
            for (auto [entity, zombie] : _zombieFilter)
                if (Platform::Animator* animator = zombie.Animator.Get()) animator->SetBool(End, true);
        }
    } else {
        _spinScrewdriverProgress += CatchUpRate * dt;
    }

    // Scaled by frame time, so the turning speed does not depend on the frame rate: a
    // rotationSpeed of 360 and a dt of 0.02 give 7.2 degrees.
    const float degrees = static_cast<float>(_limbData->rotationSpeed) * dt;
    for (auto [entity, screwdriver] : _screwdriverFilter) {
        Platform::Transform* transform = screwdriver.Transform.Get();
        if (transform == nullptr) continue;
        // Recorded once, before the first move. Each later position is computed from it and not
        // added to the last one, so no error builds up.
        if (!screwdriver.StartPosition) screwdriver.StartPosition = transform->Position();
        if (_rotateScrew) {
            if (const SceneComponents::ScrewdriverUc* tool = screwdriver.ScrewdriverUc.Get())
                Turn(tool->spinTransform, glm::vec3(1.0f, 0.0f, 0.0f), -degrees);
        }
        transform->SetPosition(TravelPoint(*screwdriver.StartPosition, transform->Forward(), _limbData->spinDistance,
                                           _spinScrewdriverProgress));
    }
    for (auto [entity, screw] : _screwFilter) {
        Platform::Transform* transform = screw.Transform.Get();
        if (transform == nullptr) continue;
        if (!screw.StartPosition) {
            // Both lines belong to the first push: ScrewSystem has to stop gliding the screw from
            // the moment its travel is measured from here.
            screw.ReturnToOriginal = false;  // the screw system lets go of it
            screw.StartPosition = transform->Position();
        }
        // Set even while the screwdriver is still catching up; the screw's progress is then
        // unchanged, so it holds its depth.
        transform->SetPosition(
            TravelPoint(*screw.StartPosition, transform->Forward(), _limbData->spinDistance, _spinScrewProgress));
        if (_rotateScrew) {
            if (const SceneComponents::ScrewUc* part = screw.ScrewUc.Get())
                Turn(part->spinTransform, glm::vec3(0.0f, 0.0f, 1.0f), degrees);
        }
    }
}

}  // namespace Limb::Systems
