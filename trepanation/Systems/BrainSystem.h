#pragma once
// Taking the old brain out. Once the skull is open a press on the brain (a body
// with a collider tagged "Brain", within 3 units along the pointer's ray) grabs
// it: its rotation freezes and every frame its velocity pulls it toward the point
// one unit in front of the camera under the pointer, ten times its distance from
// there per second. A release lets it go to physics. In the first frame in which
// the head's brain trigger no longer holds it, InsertEvent is made and this
// system is done for the scene.

#include "platform/ecs/Filter.h"
#include "platform/ecs/System.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Ref.h"
#include "trepanation/Components/ExtractionEvent.h"
#include "trepanation/Components/InsertEvent.h"
#include "trepanation/Components/ZombieComponent.h"

namespace Trepanation::Systems {

class BrainSystem final : public Platform::Ecs::System {
public:
    static constexpr float RayLength = 3.0f;
    static constexpr float PullRate = 10.0f;  // velocity per unit of distance to the drag point
    static constexpr const char* BrainTag = "Brain";

    void Init() override;
    void Run() override;

    Platform::Rigidbody* Grabbed() const { return _hitRigidbody.Get(); }

private:
    Platform::Ecs::World* _world = nullptr;
    Platform::Ref<Platform::Camera> _camera;
    Platform::Ecs::Filter<Components::ExtractionEvent> _extractionFilter;
    Platform::Ecs::Filter<Components::ZombieComponent> _zombieFilter;
    Platform::Ecs::Filter<Components::InsertEvent> _insertFilter;
    Platform::Ref<Platform::Rigidbody> _hitRigidbody;  // the grabbed brain; none while nothing is held
};

}  // namespace Trepanation::Systems
