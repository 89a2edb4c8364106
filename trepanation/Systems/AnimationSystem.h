#pragma once
// The patient's face follows the operation: "Auch" when the grinding first
// starts (once per scene), "Surprised" every frame once the skull is open,
// "Auch" with "Surprised" reset while the patient turns after a staple, and
// "Happy" every frame once the operation is done.

#include "platform/animation/Animator.h"
#include "platform/ecs/Filter.h"
#include "platform/ecs/System.h"
#include "trepanation/Components/CompletedEvent.h"
#include "trepanation/Components/ExtractionEvent.h"
#include "trepanation/Components/FastenEvent.h"
#include "trepanation/Components/InsertEvent.h"
#include "trepanation/Components/ZombieComponent.h"
#include "trepanation/Components/ZombieRotateAngleEvent.h"
#include "trepanation/Components/ZombieRotateEvent.h"

namespace Trepanation::Systems {

class AnimationSystem final : public Platform::Ecs::System {
public:
    static constexpr int Auch = Platform::Animator::StringToHash("Auch");
    static constexpr int Surprised = Platform::Animator::StringToHash("Surprised");
    static constexpr int Happy = Platform::Animator::StringToHash("Happy");

    void Init() override;
    void Run() override;

    bool FirstRotate() const { return firstRotate; }

private:
    Platform::Ecs::Filter<Components::ZombieComponent> _zombieFilter;
    Platform::Ecs::Filter<Components::ExtractionEvent> _extractionFilter;
    Platform::Ecs::Filter<Components::FastenEvent> _fastenFilter;
    Platform::Ecs::Filter<Components::InsertEvent> _insertFilter;
    Platform::Ecs::Filter<Components::ZombieRotateEvent> _zombieRotateFilter;
    Platform::Ecs::Filter<Components::ZombieRotateAngleEvent> _zombieRotateAngleFilter;
    Platform::Ecs::Filter<Components::CompletedEvent> _completedFilter;
    bool firstRotate = false;  // the first grinding got its "Auch"
};

}  // namespace Trepanation::Systems
