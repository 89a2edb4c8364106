#pragma once
// Dragging a new item into the open head (operation/picking/PartPicker.h). The
// trepanation member: the drag plane is 0.3 above the tray point; an item snaps
// in once it has come within 0.1 of the head's socket (headInsertPoint) along x
// (or beyond); a pick-up leaves its anchor where it is. Once the item is
// fastened nothing can be picked any more.

#include <optional>

#include "operation/picking/PartPicker.h"
#include "platform/ecs/Filter.h"
#include "platform/ecs/System.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Ref.h"
#include "trepanation/Components/FastenEvent.h"
#include "trepanation/Components/ItemComponent.h"
#include "trepanation/Components/ZombieComponent.h"
#include "trepanation/SceneComponents/ItemUc.h"

namespace Trepanation::Systems {

class MoveSystem final : public Platform::Ecs::System {
public:
    static constexpr float SnapMargin = 0.1f;  // below the socket's x
    static constexpr float DragHeight = 0.3f;  // above the tray point

    static Operation::PickRules Rules();

    MoveSystem() : _picker(Rules()) {}

    void Init() override;
    void Run() override;

    bool AnyOtherAttached(const Components::ItemComponent& currentItemComponent) const;
    void SetItemColliders(bool enabled) const;

    // The collider being dragged (null when idle), and the socket's x once taken.
    Platform::Collider* HitCollider() const { return _picker.DraggedCollider(); }
    const std::optional<float>& HeadPointX() const { return _picker.SocketCoordinate(); }

private:
    using Picker = Operation::PartPicker<Components::ItemComponent, SceneComponents::ItemUc>;

    Platform::Ref<Platform::Camera> _camera;
    Platform::Ecs::Filter<Components::ItemComponent> _itemFilter;
    Platform::Ecs::Filter<Components::ZombieComponent> _zombieFilter;
    Platform::Ecs::Filter<Components::FastenEvent> _fastenFilter;
    Picker _picker;  // the drag state: _hitCollider, _startHitPosition, _headPointX
};

}  // namespace Trepanation::Systems
