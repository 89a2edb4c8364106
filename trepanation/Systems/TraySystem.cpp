/*
 * Makes the tray and its items once, in Init, and afterwards only slides the tray. The spawn
 * points on the tray decide how many items there are, and a random draw decides which ones. Run
 * reads two markers: InsertEvent sets the tray moving, FastenEvent switches its target back to
 * where it started.
 */
#include "trepanation/Systems/TraySystem.h"

#include <vector>

#include "operation/components/RequireRef.h"
#include "operation/tray/Tray.h"
#include "platform/ecs/World.h"
#include "platform/time/Time.h"
#include "shell/Extension/Random.h"
#include "trepanation/Components/ItemComponent.h"
#include "trepanation/SceneComponents/ItemUc.h"

namespace Trepanation::Systems {

void TraySystem::Init() {
    _trepanationData = &Require<Data::TrepanationData>();
    _world = &GetWorld();
    _insertFilter = _world->Filter<Components::InsertEvent>();
    _trayFilter = _world->Filter<Components::TrayComponent>();
    _fastenFilter = _world->Filter<Components::FastenEvent>();
    const Data::TrepanationData& data = *_trepanationData;

    Platform::GameObject& tray =
        Platform::GameObject::Instantiate(Operation::RequireRef(data.trayGameObject, "TrepanationData.trayGameObject"),
                                          data.trayStartPosition, Platform::QuatFromEuler(data.trayRotation));
    auto& points = Operation::RequirePointer(tray.GetComponent<::SceneComponents::TrayPointsUc>(),
                                             "TrayPointsUc on the trepanation tray");
    const Platform::Ecs::Entity trayEntity = _world->NewEntity();
    Components::TrayComponent& trayComponent = _world->Add<Components::TrayComponent>(trayEntity);
    trayComponent.Transform = Platform::Ref<Platform::Transform>(tray.transform());
    trayComponent.TrayPointsUc = Platform::Ref<::SceneComponents::TrayPointsUc>(points);

    // One index per spawn point, none twice: with 5 items and 3 points this may be 4, 0, 2. So
    // trayItems needs at least as many entries as the tray has spawn points.
    const std::vector<int> indices = Extension::Random::GetUniqueIntArray(0, static_cast<int>(data.trayItems.size()),
                                                                          static_cast<int>(points.spawnPoints.size()));
    _world->Reserve<Components::ItemComponent>(points.spawnPoints.size());
    for (std::size_t k = 0; k < points.spawnPoints.size(); ++k) {
        const auto& original = data.trayItems.at(static_cast<std::size_t>(indices[k]));
        Platform::Transform& spawnPoint = Operation::RequireRef(points.spawnPoints[k], "TrayPointsUc.spawnPoints");
        Platform::GameObject& item =
            Operation::Tray::CreateSpare(Operation::RequireRef(original, "TrepanationData.trayItems"), spawnPoint);
        // MoveSystem's picker is built on ItemComponent together with ItemUc, so each item gets
        // both, the component on its entity just below.
        item.AddComponent<SceneComponents::ItemUc>();

        const Platform::Ecs::Entity entity = _world->NewEntity();
        Operation::Tray::InitSpare(_world->Add<Components::ItemComponent>(entity), item, spawnPoint);
    }
}

void TraySystem::Run() {
    // Also gates the way back: the return slide needs InsertEvent to be still there after the item
    // is fastened.
    if (_insertFilter.IsEmpty()) return;
    // Chosen anew each frame, so a tray still on its way in turns round as soon as FastenEvent
    // appears.
    const glm::vec3 target =
        _fastenFilter.IsEmpty() ? _trepanationData->trayInsertPosition : _trepanationData->trayStartPosition;
    const float dt = Platform::Time::DeltaTime();
    for (auto [entity, tray] : _trayFilter)
        if (Platform::Transform* transform = tray.Transform.Get())
            Operation::Tray::Slide(*transform, target, SlideRate, dt);
}

}  // namespace Trepanation::Systems
