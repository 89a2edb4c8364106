#pragma once
// Dragging a new hand from the tray to the arm (operation/picking/PartPicker.h).
// The limb member: the hand floats 0.1 above its tray point, follows the pointer
// in x and z, and snaps to the arm's handPoint once its z comes within 0.05 of the
// socket's. A pick-up keeps the hand's anchor. Once the hand is confirmed nothing
// can be picked any more.

#include <optional>

#include "limb/Components/HandComponent.h"
#include "limb/Components/HandSelectedEvent.h"
#include "limb/Components/ZombieComponent.h"
#include "limb/SceneComponents/HandUc.h"
#include "operation/picking/PartPicker.h"
#include "platform/ecs/Filter.h"
#include "platform/ecs/System.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Ref.h"

namespace Limb::Systems {

class MoveSystem final : public Platform::Ecs::System {
public:
    static constexpr float SnapMargin = 0.05f;  // below the socket's z
    static constexpr float FloatHeight = 0.1f;  // above the tray point while dragged

    static Operation::PickRules Rules();

    MoveSystem() : _picker(Rules()) {}

    void Init() override;
    void Run() override;

    bool AnyOtherInMouth(const Components::HandComponent& currentToothComponent) const;
    void SetHandColliders(bool enabled) const;

    Platform::Collider* HitCollider() const { return _picker.DraggedCollider(); }
    const std::optional<float>& HandPointZ() const { return _picker.SocketCoordinate(); }

private:
    using Picker = Operation::PartPicker<Components::HandComponent, SceneComponents::HandUc>;

    Platform::Ref<Platform::Camera> _camera;
    Platform::Ecs::Filter<Components::HandComponent> _handFilter;
    Platform::Ecs::Filter<Components::ZombieComponent> _zombieFilter;
    Platform::Ecs::Filter<Components::HandSelectedEvent> _handSelectedFilter;
    Picker _picker;  // the drag state: _hitCollider, _startHitPosition, _handPointZ
};

}  // namespace Limb::Systems
