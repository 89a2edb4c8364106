/*
 * Picks one tutorial hint per frame and drives the HUD cursor with it. No step is stored: Run
 * works it out afresh from which event filters are empty, testing detached, then hand selected,
 * then completed. Every step but the last returns early, so each test relies on the earlier ones
 * having passed. Init has to run first, since it fills the filters and references that Run reads.
 */
#include "limb/Systems/TutorialSystem.h"

#include "limb/SceneComponents/ZombiePointsUc.h"
#include "operation/tutorial/TutorialHints.h"
#include "platform/ecs/World.h"

namespace Limb::Systems {
namespace {

// The patient's handPoint, or null without a patient.
const Platform::Transform* HandPoint(const Platform::Ecs::Filter<Components::ZombieComponent>& zombies) {
    for (auto [entity, zombie] : zombies)
        if (const SceneComponents::ZombiePointsUc* points = zombie.ZombiePointsUc.Get()) return points->handPoint.Get();
    return nullptr;
}

}  // namespace

void TutorialSystem::Init() {
    _camera = Platform::Ref<Platform::Camera>(Require<Platform::Camera>());
    _emitterUc = Platform::Ref<SceneComponents::EmitterUc>(Require<SceneComponents::EmitterUc>());
    Platform::Ecs::World& world = GetWorld();
    _zombieFilter = world.Filter<Components::ZombieComponent>();
    _handSelectFilter = world.Filter<Components::HandSelectedEvent>();
    _completedFilter = world.Filter<Components::CompletedEvent>();
    _detachedFilter = world.Filter<Components::DetachedEvent>();
    _handComponent = world.Filter<Components::HandComponent>();
}

void TutorialSystem::Run() {
    const Platform::Camera* camera = _camera.Get();
    SceneComponents::EmitterUc* hud = _emitterUc.Get();
    if (camera == nullptr || hud == nullptr) return;
    using Operation::TutorialHints::ScreenPoint;

    // 1. The old hand is still on: the pull that tears it off.
    if (_detachedFilter.IsEmpty()) {
        const Platform::Transform* socket = HandPoint(_zombieFilter);
        // Without a patient the swipe starts at the world origin. With the socket at (2, 1, 0) it
        // runs to (3, 1, 0).
        const glm::vec3 from = socket ? socket->Position() : glm::vec3(0.0f);
        hud->SetCursorSwipePositions(ScreenPoint(*camera, from),
                                     ScreenPoint(*camera, from + glm::vec3(1.0f, 0.0f, 0.0f)));
        return;
    }
    // 2. A new hand is to be put on.
    if (_handSelectFilter.IsEmpty()) {
        for (auto [entity, hand] : _handComponent) {
            // The whole filter is searched before a swipe is drawn, so an attached hand hides the
            // hint even when a spare one comes before it.
            if (hand.Attached) {
                hud->Hide();
                return;
            }
        }
        for (auto [entity, hand] : _handComponent) {
            hud->SetCursorSwipePositions(ScreenPoint(*camera, hand.Transform.Get()),
                                         ScreenPoint(*camera, HandPoint(_zombieFilter)));
            // Only the first hand is used; with no hands at all the cursor stays as it was.
            break;
        }
        return;
    }
    // 3. The screw is in.
    if (!_completedFilter.IsEmpty()) {
        hud->Hide();
        return;
    }
    // 4. The screw step: press and hold anywhere.
    hud->Show();
    // Step 2 may have hidden the cursor, hence the Show before it is placed.
    hud->SetCursorPosition(Operation::TutorialHints::FixedPoint, SceneComponents::EmitterUc::AnimationType::Hold);
}

}  // namespace Limb::Systems
