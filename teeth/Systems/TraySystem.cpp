/*
 * Sets up the teeth tray once and then moves it frame by frame. Init creates the tray object with
 * its entity, then one spare set with an entity of its own for each spawn point; Run reads the
 * event filters and slides the tray. Both rely on the filters and the data pointer, so Init has to
 * come before Run. Events are only tested for presence here and stay in the world.
 */
#include "teeth/Systems/TraySystem.h"

#include <vector>

#include "operation/components/RequireRef.h"
#include "operation/tray/Tray.h"
#include "platform/ecs/World.h"
#include "platform/time/Time.h"
#include "shell/Extension/Random.h"
#include "teeth/Components/ToothComponent.h"
#include "teeth/SceneComponents/ToothUc.h"

namespace Teeth::Systems {

void TraySystem::Init() {
    _teethData = &Require<Data::TeethData>();
    _world = &GetWorld();
    _toothlessFilter = _world->Filter<Components::ToothlessEvent>();
    _completedFilter = _world->Filter<Components::CompletedEvent>();
    _trayFilter = _world->Filter<Components::TrayComponent>();

    Platform::GameObject& tray =
        Platform::GameObject::Instantiate(Operation::RequireRef(_teethData->trayPrefab, "TeethData.trayPrefab"),
                                          _teethData->trayStartPosition, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    auto& points = Operation::RequirePointer(tray.GetComponent<::SceneComponents::TrayPointsUc>(),
                                             "TrayPointsUc on the teeth tray");
    const Platform::Ecs::Entity trayEntity = _world->NewEntity();
    Components::TrayComponent& trayComponent = _world->Add<Components::TrayComponent>(trayEntity);
    trayComponent.Transform = Platform::Ref<Platform::Transform>(tray.transform());
    trayComponent.TrayPointsUc = Platform::Ref<::SceneComponents::TrayPointsUc>(points);

    // The draw has no repeats, so no set is offered twice. Index k belongs to spawn point k: with
    // a draw of 4, 0, 2 the second point shows teeth[0].
    const std::vector<int> indices =
        Extension::Random::GetUniqueIntArray(0, static_cast<int>(_teethData->teeth.size()), TeethOffered);
    _world->Reserve<Components::ToothComponent>(points.spawnPoints.size());
    for (std::size_t k = 0; k < points.spawnPoints.size(); ++k) {
        // The template has three points; a fourth would have no drawn index.
        const int index = indices.at(k);
        const Platform::Ref<Platform::GameObject>& original = _teethData->teeth.at(static_cast<std::size_t>(index));
        Platform::Transform& spawnPoint = Operation::RequireRef(points.spawnPoints[k], "TrayPointsUc.spawnPoints");
        Platform::GameObject& spare =
            Operation::Tray::CreateSpare(Operation::RequireRef(original, "TeethData.teeth"), spawnPoint);
        spare.AddComponent<SceneComponents::ToothUc>();

        const Platform::Ecs::Entity entity = _world->NewEntity();
        Components::ToothComponent& tooth = _world->Add<Components::ToothComponent>(entity);
        tooth.ToothPrefab = original;  // the list entry itself, not the copy
        Operation::Tray::InitSpare(tooth, spare, spawnPoint);
    }
}

void TraySystem::Run() {
    if (_toothlessFilter.IsEmpty()) return;
    // Confirmation outranks the toothless state. Because of the return above, the tray slides back
    // out only while a toothless event still exists next to the completed one.
    const glm::vec3 target = _completedFilter.IsEmpty() ? _teethData->trayPosition : _teethData->trayStartPosition;
    const float dt = Platform::Time::DeltaTime();
    // A tray whose transform no longer resolves is skipped instead of dereferenced.
    for (auto [entity, tray] : _trayFilter)
        if (Platform::Transform* transform = tray.Transform.Get())
            Operation::Tray::Slide(*transform, target, SlideRate, dt);
}

}  // namespace Teeth::Systems
