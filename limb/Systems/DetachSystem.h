#pragma once
// Tearing the old hand off. A press on the hand grabs it at the height it was
// hit; while the pointer is held, the hand is pulled with a fixed force of
// ForceMagnitude toward the point under the pointer at that height. Held frames in
// which the hand is stretched more than TearDistance from its mount count down
// HandSeparateTime; a held frame at TearDistance or less starts the count again; a
// release neither lowers nor restarts it, and frames whose ray hits nothing stand
// still. When the count runs out the hand tears off: sounds, the hand's own
// tear-off, and DetachedEvent, after which this system is idle.

#include "limb/Components/DetachedEvent.h"
#include "limb/Data/LimbData.h"
#include "limb/SceneComponents/SpringHandUc.h"
#include "platform/ecs/Filter.h"
#include "platform/ecs/System.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Ref.h"

namespace Limb::Systems {

class DetachSystem final : public Platform::Ecs::System {
public:
    static constexpr float HandSeparateTime = 0.5f;
    static constexpr float TearDistance = 1.4f;
    static constexpr float ForceMagnitude = 3000.0f;
    static constexpr float RayLength = 10.0f;

    void Init() override;
    void Run() override;

    // Marks the hand as torn off for every system.
    void SeparateHand();

    float Countdown() const { return _currentHandSeparateTime; }
    SceneComponents::SpringHandUc* Grabbed() const { return _springHandUc.Get(); }

private:
    Platform::Ref<Platform::Camera> _camera;
    Platform::Ecs::World* _world = nullptr;
    const Data::LimbData* _limbData = nullptr;
    Platform::Ecs::Filter<Components::DetachedEvent> _detachEvent;
    Platform::Ref<Platform::Collider> _collider;
    Platform::Ref<SceneComponents::SpringHandUc> _springHandUc;
    float _yPosition = 0.0f;
    float _currentHandSeparateTime = HandSeparateTime;
};

}  // namespace Limb::Systems
