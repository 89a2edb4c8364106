/*
 * Creates the screwdriver in Init and moves it in two phases: to the patient after the hand is
 * confirmed, and home after completion. SpinSystem waits for the Ready flag set here before it
 * accepts a push, and it records the StartPosition that the way home insists on.
 */
#include "limb/Systems/ScrewdriverSystem.h"

#include <stdexcept>

#include "operation/components/Glide.h"
#include "operation/components/RequireRef.h"
#include "platform/ecs/World.h"
#include "platform/time/Time.h"

namespace Limb::Systems {

void ScrewdriverSystem::Init() {
    Platform::Ecs::World& world = GetWorld();
    _limbData = &Require<Data::LimbData>();
    _screwdriverFilter = world.Filter<Components::ScrewdriverComponent>();
    _zombieFilter = world.Filter<Components::ZombieComponent>();
    _handSelectedFilter = world.Filter<Components::HandSelectedEvent>();
    _completedFilter = world.Filter<Components::CompletedEvent>();

    Platform::GameObject& screwdriver = Platform::GameObject::Instantiate(
        Operation::RequireRef(_limbData->screwdriverPrefab, "LimbData.screwdriverPrefab"),
        _limbData->screwdriverPosition, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    const Platform::Ecs::Entity entity = world.NewEntity();
    Components::ScrewdriverComponent& component = world.Add<Components::ScrewdriverComponent>(entity);
    component.Transform = Platform::Ref<Platform::Transform>(screwdriver.transform());
    component.ScrewdriverUc = Platform::Ref<SceneComponents::ScrewdriverUc>(Operation::RequirePointer(
        screwdriver.GetComponent<SceneComponents::ScrewdriverUc>(), "ScrewdriverUc on the screwdriver"));
    // Both fields have to start out unset: SpinSystem reads an empty start position as never
    // pushed, and Ready as permission to begin.
    component.StartPosition.reset();
    component.Ready = false;
}

void ScrewdriverSystem::Run() {
    if (_handSelectedFilter.IsEmpty()) return;
    const float t = Operation::GlideFactor(GlideRate, Platform::Time::DeltaTime());
    for (auto [entity, screwdriver] : _screwdriverFilter) {
        Platform::Transform* transform = screwdriver.Transform.Get();
        if (transform == nullptr) continue;
        // Tested before the patient loop so that the glide home and the glide to the point never
        // both act in one frame, which would have them pulling against each other.
        if (!_completedFilter.IsEmpty()) {
            // Going home: the spin always recorded where the travel began.
            if (!screwdriver.StartPosition) throw std::runtime_error("Start position = null");
            transform->SetPosition(Operation::GlideTowards(transform->Position(), _limbData->screwdriverPosition, t));
            return;
        }
        for (auto [zombieEntity, zombie] : _zombieFilter) {
            const SceneComponents::ZombiePointsUc* points = zombie.ZombiePointsUc.Get();
            const Platform::Transform* point = points ? points->screwdriverPoint.Get() : nullptr;
            if (point == nullptr) continue;
            // Arrival is judged on where the screwdriver stood before this frame's step.
            const glm::vec3 before = transform->Position();
            const glm::vec3 target = point->Position();
            // This glide goes on after Ready and holds the tool at the point until the first push.
            // From then on SpinSystem writes the position too, so the later of the two systems in
            // a frame decides where the tool stands.
            transform->SetPosition(Operation::GlideTowards(before, target, t));
            transform->SetRotation(point->Rotation());
            // A tool that began the frame 0.03 away on one axis is not ready even if this step
            // brings it within 0.01; the next frame sees that. Once set, Ready is not cleared
            // here.
            if (!screwdriver.Ready && Operation::Arrived(before, target, Tolerance)) screwdriver.Ready = true;
        }
    }
}

}  // namespace Limb::Systems
