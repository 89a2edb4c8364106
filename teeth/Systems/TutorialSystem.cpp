#include "teeth/Systems/TutorialSystem.h"

#include "operation/tutorial/TutorialHints.h"
#include "platform/ecs/World.h"
#include "teeth/SceneComponents/ZombiePointsUc.h"

namespace Teeth::Systems {
namespace {

// The patient's teethPoint, or null without a patient.
const Platform::Transform* TeethPoint(const Platform::Ecs::Filter<Components::ZombieComponent>& zombies) {
    for (auto [entity, zombie] : zombies)
        if (const SceneComponents::ZombiePointsUc* points = zombie.ZombiePointsUc.Get())
            return points->teethPoint.Get();
    return nullptr;
}

}  // namespace

void TutorialSystem::Init() {
    _camera = Platform::Ref<Platform::Camera>(Require<Platform::Camera>());
    _emitterUc = Platform::Ref<SceneComponents::EmitterUc>(Require<SceneComponents::EmitterUc>());
    _toothlessFilter = GetWorld().Filter<Components::ToothlessEvent>();
    _zombieFilter = GetWorld().Filter<Components::ZombieComponent>();
    _toothFilter = GetWorld().Filter<Components::ToothComponent>();
}

void TutorialSystem::Run() {
    const Platform::Camera* camera = _camera.Get();
    SceneComponents::EmitterUc* hud = _emitterUc.Get();
    if (camera == nullptr || hud == nullptr) return;

    // 1. The old teeth are being knocked out: tap the mouth.
    if (_toothlessFilter.IsEmpty()) {
        hud->SetCursorPosition(Operation::TutorialHints::ScreenPoint(*camera, TeethPoint(_zombieFilter)));
        return;
    }
    // 2. A new set sits in the mouth: hints end for the scene.
    for (auto [entity, tooth] : _toothFilter) {
        if (tooth.InMouth) {
            hud->Hide();
            return;
        }
    }
    // 3. New teeth wait in the tray: swipe from the first set to the mouth.
    glm::vec2 from(0.0f);
    for (auto [entity, tooth] : _toothFilter) {
        from = Operation::TutorialHints::ScreenPoint(*camera, tooth.Transform.Get());
        break;
    }
    hud->SetCursorSwipePositions(from, Operation::TutorialHints::ScreenPoint(*camera, TeethPoint(_zombieFilter)));
}

}  // namespace Teeth::Systems
