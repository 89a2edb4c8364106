#pragma once
// The stapler. It waits where it was made until the item is fastened, then
// hovers over the patient's headPoint (the pointer's position plays no part).
// While the pointer is held, and once the stapler rests at its hover point and
// the previous turn is over, it dips to the use point; on arrival it sets a
// staple there (attached to the headPoint, so it turns with the head), with the
// stapler sound and a heavy haptic pulse, and starts the patient's turn by one
// step (ZombieRotateAngleEvent). A dip under way always ends with its staple.
// Once the operation is done the stapler glides to its end position.

#include <glm/glm.hpp>

#include "platform/ecs/Filter.h"
#include "platform/ecs/System.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "trepanation/Components/CompletedEvent.h"
#include "trepanation/Components/FastenEvent.h"
#include "trepanation/Components/ZombieComponent.h"
#include "trepanation/Components/ZombieRotateAngleEvent.h"
#include "trepanation/Data/TrepanationData.h"

namespace Trepanation::Systems {

class StaplerSystem final : public Platform::Ecs::System {
public:
    static constexpr float Tolerance = 0.01f;  // per axis: the stapler is at its target

    void Init() override;
    void Run() override;

    // The stapler is within Tolerance of its position target on each axis.
    bool CompletedPosition() const;

    Platform::Transform* Stapler() const { return _staplerTransform.Get(); }
    glm::vec3 NewPosition() const { return _newPosition; }
    bool Animating() const { return _animateStapler; }

private:
    void SetStaple();

    Platform::Ecs::World* _world = nullptr;
    Platform::Ref<Platform::Camera> _camera;
    const Data::TrepanationData* _trepanationData = nullptr;
    Platform::Ecs::Filter<Components::ZombieComponent> _zombieFilter;
    Platform::Ecs::Filter<Components::FastenEvent> _fastenFilter;
    Platform::Ecs::Filter<Components::CompletedEvent> _completedFilter;
    Platform::Ecs::Filter<Components::ZombieRotateAngleEvent> _zombieRotateAngleFilter;
    Platform::Ref<Platform::Transform> _staplerTransform;
    Platform::Ref<Platform::Transform> _headPoint;  // the patient's headPoint, looked up once
    glm::vec3 _newPosition{0.0f};                   // set to the start position when the stapler is made
    glm::vec3 _newRotation{0.0f};                   // zero until first set
    bool _animateStapler = false;                   // a dip to the use point is under way
};

}  // namespace Trepanation::Systems
