/*
 * Chooses the tutorial hint for each frame from the progress of the operation. The markers are
 * checked in the order extraction, insertion, fastening, completion, and the first one missing
 * decides the hint. No step is stored between frames, but the HUD's shown or hidden state lasts,
 * so later stages set it explicitly.
 */
#include "trepanation/Systems/TutorialSystem.h"

#include "operation/tutorial/TutorialHints.h"
#include "platform/ecs/World.h"
#include "trepanation/SceneComponents/ZombiePointsUc.h"

namespace Trepanation::Systems {
namespace {

using AnimationType = SceneComponents::EmitterUc::AnimationType;

// The patient's headInsertPoint, or null without a patient.
const Platform::Transform* InsertPoint(const Platform::Ecs::Filter<Components::ZombieComponent>& zombies) {
    // The first patient with points decides, even if its insert point is null.
    for (auto [entity, zombie] : zombies)
        if (const SceneComponents::ZombiePointsUc* points = zombie.ZombiePointsUc.Get())
            return points->headInsertPoint.Get();
    return nullptr;
}

}  // namespace

void TutorialSystem::Init() {
    _camera = Platform::Ref<Platform::Camera>(Require<Platform::Camera>());
    _emitterUc = Platform::Ref<SceneComponents::EmitterUc>(Require<SceneComponents::EmitterUc>());
    Platform::Ecs::World& world = GetWorld();
    _extractionFilter = world.Filter<Components::ExtractionEvent>();
    _insertFilter = world.Filter<Components::InsertEvent>();
    _fastenFilter = world.Filter<Components::FastenEvent>();
    _completedFilter = world.Filter<Components::CompletedEvent>();
    _zombieFilter = world.Filter<Components::ZombieComponent>();
    _itemFilter = world.Filter<Components::ItemComponent>();
}

void TutorialSystem::Run() {
    const Platform::Camera* camera = _camera.Get();
    SceneComponents::EmitterUc* hud = _emitterUc.Get();
    if (camera == nullptr || hud == nullptr) return;
    namespace Hints = Operation::TutorialHints;

    if (_extractionFilter.IsEmpty()) {
        hud->SetCursorPosition(Hints::FixedPoint, AnimationType::Hold);
        return;
    }
    if (_insertFilter.IsEmpty()) {
        hud->SetCursorPosition(Hints::ScreenPoint(*camera, InsertPoint(_zombieFilter)), AnimationType::Click);
        return;
    }
    if (_fastenFilter.IsEmpty()) {
        // Off the screen while an item is in the head; shown again for every swipe.
        const Components::ItemComponent* first = nullptr;
        // The whole list has to be searched before a swipe is shown, since an attached item may
        // come after the first one, which is only noted as the swipe's start.
        for (auto [entity, item] : _itemFilter) {
            if (item.Attached) {
                hud->Hide();
                return;
            }
            if (first == nullptr) first = &item;
        }
        // Without items there is no start for a swipe, and the HUD stays as it was.
        if (first == nullptr) return;
        // Undoes the Hide of an earlier frame, for instance after an item was taken out of the
        // head again.
        hud->Show();
        hud->SetCursorSwipePositions(Hints::ScreenPoint(*camera, first->Transform.Get()),
                                     Hints::ScreenPoint(*camera, InsertPoint(_zombieFilter)));
        return;
    }
    if (!_completedFilter.IsEmpty()) {
        hud->Hide();
        return;
    }
    // Needed because the cursor was hidden while the item lay in the head, before it was fastened.
    hud->Show();
    hud->SetCursorPosition(Hints::FixedPoint, AnimationType::Click);
}

}  // namespace Trepanation::Systems
