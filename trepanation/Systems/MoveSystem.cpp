/*
 * Sets up the shared part picker for the trepanation and feeds it each frame with the items, the
 * camera and the patient's socket. Rules is static because the constructor passes its result to
 * the picker, before Init has run.
 */
#include "trepanation/Systems/MoveSystem.h"

#include "platform/ecs/World.h"
#include "trepanation/SceneComponents/ZombiePointsUc.h"

namespace Trepanation::Systems {

Operation::PickRules MoveSystem::Rules() {
    Operation::PickRules rules;
    rules.SnapAxis = 0;
    // Negative, so the snap line lies before the socket: with the socket at x 2.0, it is at 1.9.
    rules.SnapOffset = -SnapMargin;
    rules.PlaneAxis = 1;
    rules.PlaneOffset = DragHeight;
    rules.AnchorToTrayOnPickUp = false;
    return rules;
}

void MoveSystem::Init() {
    _camera = Platform::Ref<Platform::Camera>(Require<Platform::Camera>());
    _itemFilter = GetWorld().Filter<Components::ItemComponent>();
    _zombieFilter = GetWorld().Filter<Components::ZombieComponent>();
    _fastenFilter = GetWorld().Filter<Components::FastenEvent>();
}

void MoveSystem::Run() {
    if (!_fastenFilter.IsEmpty()) return;  // the choice is confirmed: picking is over
    const Platform::Camera* camera = _camera.Get();
    if (camera == nullptr) return;
    // Stays null without a patient; with several, the last one that has points decides.
    Platform::Transform* socket = nullptr;
    for (auto [entity, zombie] : _zombieFilter)
        if (const SceneComponents::ZombiePointsUc* points = zombie.ZombiePointsUc.Get())
            socket = points->headInsertPoint.Get();
    _picker.Run(_itemFilter, *camera, socket, [](bool) {});
}

bool MoveSystem::AnyOtherAttached(const Components::ItemComponent& currentItemComponent) const {
    return _picker.AnyOtherInSocket(_itemFilter, currentItemComponent);
}

void MoveSystem::SetItemColliders(bool enabled) const { _picker.SetColliders(_itemFilter, enabled); }

}  // namespace Trepanation::Systems
