/*
 * Feeds the shared part picker with the hands, the camera and the arm's socket each frame until a
 * hand is confirmed. The rules are fixed at construction, while Init supplies the camera and
 * filters that Run needs.
 */
#include "limb/Systems/MoveSystem.h"

#include "limb/SceneComponents/ZombiePointsUc.h"
#include "platform/ecs/World.h"

namespace Limb::Systems {

Operation::PickRules MoveSystem::Rules() {
    Operation::PickRules rules;
    // Axes count x, y, z from 0, so snapping is judged on z and floating on y. With a socket at z
    // 1.00 the offset gives 0.95; a tray point at y 0.50 gives a floating height of 0.60.
    rules.SnapAxis = 2;
    rules.SnapOffset = -SnapMargin;
    rules.PlaneAxis = 1;
    rules.PlaneOffset = FloatHeight;
    rules.AnchorToTrayOnPickUp = false;
    return rules;
}

void MoveSystem::Init() {
    _camera = Platform::Ref<Platform::Camera>(Require<Platform::Camera>());
    _handFilter = GetWorld().Filter<Components::HandComponent>();
    _zombieFilter = GetWorld().Filter<Components::ZombieComponent>();
    _handSelectedFilter = GetWorld().Filter<Components::HandSelectedEvent>();
}

void MoveSystem::Run() {
    if (!_handSelectedFilter.IsEmpty()) return;
    const Platform::Camera* camera = _camera.Get();
    if (camera == nullptr) return;
    // Stays null when no patient has points; with several, the last one that has them supplies the
    // socket.
    Platform::Transform* socket = nullptr;
    for (auto [entity, zombie] : _zombieFilter)
        if (const SceneComponents::ZombiePointsUc* points = zombie.ZombiePointsUc.Get())
            socket = points->handPoint.Get();
    _picker.Run(_handFilter, *camera, socket, [](bool) {});
}

bool MoveSystem::AnyOtherInMouth(const Components::HandComponent& currentToothComponent) const {
    return _picker.AnyOtherInSocket(_handFilter, currentToothComponent);
}

void MoveSystem::SetHandColliders(bool enabled) const { _picker.SetColliders(_handFilter, enabled); }

}  // namespace Limb::Systems
