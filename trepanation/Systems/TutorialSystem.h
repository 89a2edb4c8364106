#pragma once
// The trepanation tutorial, last in the pipeline while the roster's tutorial is
// on. Each frame the first phase that applies picks the hint:
//   1. grinding: hold at (500, 500);
//   2. the skull is open: tap on the head's insert point, where the brain is;
//   3. choosing: while an item is in the head, no hint; else the cursor shows
//      again and swipes from the first item to the insert point;
//   4. done: no hint;
//   5. stapling: the cursor shows and taps at (500, 500).

#include "platform/ecs/Filter.h"
#include "platform/ecs/System.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Ref.h"
#include "trepanation/Components/CompletedEvent.h"
#include "trepanation/Components/ExtractionEvent.h"
#include "trepanation/Components/FastenEvent.h"
#include "trepanation/Components/InsertEvent.h"
#include "trepanation/Components/ItemComponent.h"
#include "trepanation/Components/ZombieComponent.h"
#include "trepanation/SceneComponents/EmitterUc.h"

namespace Trepanation::Systems {

class TutorialSystem final : public Platform::Ecs::System {
public:
    void Init() override;
    void Run() override;

private:
    Platform::Ref<Platform::Camera> _camera;
    Platform::Ref<SceneComponents::EmitterUc> _emitterUc;
    Platform::Ecs::Filter<Components::ExtractionEvent> _extractionFilter;
    Platform::Ecs::Filter<Components::InsertEvent> _insertFilter;
    Platform::Ecs::Filter<Components::FastenEvent> _fastenFilter;
    Platform::Ecs::Filter<Components::CompletedEvent> _completedFilter;
    Platform::Ecs::Filter<Components::ZombieComponent> _zombieFilter;
    Platform::Ecs::Filter<Components::ItemComponent> _itemFilter;
};

}  // namespace Trepanation::Systems
