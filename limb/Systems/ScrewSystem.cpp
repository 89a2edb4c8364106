/*
 * Creates the screw and its entity in Init, then carries it to the patient once a hand is
 * confirmed. The screw component is shared with SpinSystem, whose first push clears
 * ReturnToOriginal and so ends the gliding here.
 */
#include "limb/Systems/ScrewSystem.h"

#include "operation/components/Glide.h"
#include "operation/components/RequireRef.h"
#include "platform/ecs/World.h"
#include "platform/time/Time.h"

namespace Limb::Systems {

void ScrewSystem::Init() {
    Platform::Ecs::World& world = GetWorld();
    const Data::LimbData& limbData = Require<Data::LimbData>();
    _screwFilter = world.Filter<Components::ScrewComponent>();
    _zombieFilter = world.Filter<Components::ZombieComponent>();
    _handSelectedFilter = world.Filter<Components::HandSelectedEvent>();

    Platform::GameObject& screw =
        Platform::GameObject::Instantiate(Operation::RequireRef(limbData.screwPrefab, "LimbData.screwPrefab"),
                                          limbData.screwPosition, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    const Platform::Ecs::Entity entity = world.NewEntity();
    Components::ScrewComponent& component = world.Add<Components::ScrewComponent>(entity);
    component.Transform = Platform::Ref<Platform::Transform>(screw.transform());
    component.ScrewUc = Platform::Ref<SceneComponents::ScrewUc>(
        Operation::RequirePointer(screw.GetComponent<SceneComponents::ScrewUc>(), "ScrewUc on the screw"));
    // An empty start position marks a screw not yet pushed; SpinSystem::Push fills it on the first
    // push and measures the screw's travel from it.
    component.StartPosition.reset();
    component.ReturnToOriginal = true;
}

void ScrewSystem::Run() {
    if (_handSelectedFilter.IsEmpty()) return;
    const float t = Operation::GlideFactor(GlideRate, Platform::Time::DeltaTime());
    for (auto [screwEntity, screw] : _screwFilter) {
        // Once the spin has begun this skip is essential: another glide step would pull the screw
        // back toward its point and undo the travel.
        if (!screw.ReturnToOriginal) continue;
        Platform::Transform* transform = screw.Transform.Get();
        if (transform == nullptr) continue;
        for (auto [zombieEntity, zombie] : _zombieFilter) {
            const SceneComponents::ZombiePointsUc* points = zombie.ZombiePointsUc.Get();
            const Platform::Transform* point = points ? points->screwPoint.Get() : nullptr;
            if (point == nullptr) continue;
            transform->SetPosition(Operation::GlideTowards(transform->Position(), point->Position(), t));
            // The rotation is copied outright, not eased. It matters beyond looks, since
            // SpinSystem sends the screw along its own forward axis and so relies on the
            // orientation left here.
            transform->SetRotation(point->Rotation());
        }
    }
}

}  // namespace Limb::Systems
