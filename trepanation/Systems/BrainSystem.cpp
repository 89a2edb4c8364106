/*
 * Drags the brain by steering its rigidbody's velocity, so physics keeps moving the body instead
 * of having its position overwritten. Run first tests whether the brain has left, then pulls the
 * held body, then handles release and press. _hitRigidbody carries the grab from one frame to the
 * next.
 */
#include "trepanation/Systems/BrainSystem.h"

#include "operation/components/Markers.h"
#include "platform/ecs/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "trepanation/SceneComponents/BrainTriggerUc.h"
#include "trepanation/SceneComponents/ZombiePointsUc.h"

namespace Trepanation::Systems {

void BrainSystem::Init() {
    _world = &GetWorld();
    _camera = Platform::Ref<Platform::Camera>(Require<Platform::Camera>());
    _extractionFilter = _world->Filter<Components::ExtractionEvent>();
    _zombieFilter = _world->Filter<Components::ZombieComponent>();
    _insertFilter = _world->Filter<Components::InsertEvent>();
}

void BrainSystem::Run() {
    if (_extractionFilter.IsEmpty() || !_insertFilter.IsEmpty()) return;

    // Out of the head: the next phase opens, and this system rests from now on.
    for (auto [entity, zombie] : _zombieFilter) {
        const SceneComponents::ZombiePointsUc* points = zombie.ZombiePointsUc.Get();
        const SceneComponents::BrainTriggerUc* trigger = points ? points->brainTriggerUc.Get() : nullptr;
        // A patient without points or a trigger is skipped, so the next phase never opens through
        // it.
        if (trigger != nullptr && !trigger->hasBrain) {
            Operation::AddMarker<Components::InsertEvent>(*_world);
            return;
        }
    }

    const Platform::Camera* camera = _camera.Get();
    if (camera == nullptr) return;
    const Platform::Input& input = Platform::Input::Get();
    const Platform::Ray ray = camera->ScreenPointToRay(input.PointerPosition());

    // Recomputed each frame, so the pull weakens as the gap closes: half a unit away gives a speed
    // of 5, a tenth of a unit gives 1.
    if (Platform::Rigidbody* brain = _hitRigidbody.Get())
        brain->SetVelocity((ray.Origin + ray.Direction - brain->transform().Position()) * PullRate);

    if (input.PointerUp()) {
        if (Platform::Rigidbody* brain = _hitRigidbody.Get()) {
            brain->SetFreezeRotation(false);  // it keeps its last velocity
            _hitRigidbody = nullptr;
        }
    }

    // Grabbing comes last, so a newly pressed brain gets its first pull in the next Run.
    if (!input.PointerDown()) return;
    Platform::RaycastHit hit;
    if (!Platform::Physics::Raycast(ray, RayLength, hit) || hit.collider == nullptr) return;
    if (!hit.collider->CompareTag(BrainTag)) return;
    // The tag is on the collider but the pull needs a body, so a tagged collider without one is
    // ignored.
    if (Platform::Rigidbody* brain = hit.collider->attachedRigidbody()) {
        brain->SetFreezeRotation(true);
        _hitRigidbody = Platform::Ref<Platform::Rigidbody>(*brain);
    }
}

}  // namespace Trepanation::Systems
