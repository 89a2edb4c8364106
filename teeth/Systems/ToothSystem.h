#pragma once
// Dragging a new set of teeth into the mouth (operation/picking/PartPicker.h). The
// teeth member: the drag plane is the tray point's z; a set snaps in once it is
// raised 0.2 above the mouth's teethPoint, and the patient's "Insert" follows the
// snap; a pick-up takes the set out of the mouth at once. After the confirmation
// nothing can be picked and "Insert" stays false.

#include <optional>

#include "operation/picking/PartPicker.h"
#include "platform/animation/Animator.h"
#include "platform/ecs/Filter.h"
#include "platform/ecs/System.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Ref.h"
#include "teeth/Components/CompletedEvent.h"
#include "teeth/Components/ToothComponent.h"
#include "teeth/Components/ZombieComponent.h"
#include "teeth/SceneComponents/ToothUc.h"

namespace Teeth::Systems {

class ToothSystem final : public Platform::Ecs::System {
public:
    static constexpr int Insert = Platform::Animator::StringToHash("Insert");
    static constexpr float SnapHeight = 0.2f;  // above the socket's y

    static Operation::PickRules Rules();

    ToothSystem() : _picker(Rules()) {}

    void Init() override;
    void Run() override;

    bool AnyOtherInMouth(const Components::ToothComponent& currentToothComponent) const;
    void SetToothColliders(bool enabled) const;

    // The collider being dragged (null when idle), and the socket height once taken.
    Platform::Collider* HitCollider() const { return _picker.DraggedCollider(); }
    const std::optional<float>& TeethPointY() const { return _picker.SocketCoordinate(); }

private:
    using Picker = Operation::PartPicker<Components::ToothComponent, SceneComponents::ToothUc>;

    Platform::Ref<Platform::Camera> _camera;
    Platform::Ecs::Filter<Components::ToothComponent> _toothFilter;
    Platform::Ecs::Filter<Components::ZombieComponent> _zombieFilter;
    Platform::Ecs::Filter<Components::CompletedEvent> _completedEvent;
    Picker _picker;  // the drag state: _hitCollider, _startHitPosition, _teethPointY
};

}  // namespace Teeth::Systems
