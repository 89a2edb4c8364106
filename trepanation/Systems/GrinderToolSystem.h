#pragma once
// The grinder and the hold gesture that opens the skull. The grinder hovers by
// the head, aimed at the patient's headPoint (the pointer's position plays no
// part). While the pointer is held anywhere it swings into its working pose,
// buzzes and vibrates, and once its local x angle is in the working band (above
// 350 or below 1 degree) the patient is told to turn (ZombieRotateEvent).
// Letting go swings it back and stops the turning at once. Once the skull is
// open the grinder goes to its end position and stays silent.

#include <glm/glm.hpp>

#include "platform/ecs/Filter.h"
#include "platform/ecs/System.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "trepanation/Components/ExtractionEvent.h"
#include "trepanation/Components/ZombieComponent.h"
#include "trepanation/Components/ZombieRotateEvent.h"
#include "trepanation/Data/TrepanationData.h"

namespace Trepanation::Systems {

class GrinderToolSystem final : public Platform::Ecs::System {
public:
    // The working band of the grinder's local x angle, read in [0, 360); both bounds strict.
    static constexpr float BandAbove = 350.0f;
    static constexpr float BandBelow = 1.0f;
    static constexpr float HapticIntensity = 0.9f;
    static constexpr float HapticSharpness = 0.07f;
    static constexpr float HapticSeconds = 0.1f;  // renewed every held frame

    static bool InWorkingBand(float xAngle) { return xAngle > BandAbove || xAngle < BandBelow; }

    void Init() override;
    void Run() override;

    Platform::Transform* Grinder() const { return _grinderToolTransform.Get(); }
    glm::vec3 NewPosition() const { return _newPosition; }
    glm::vec3 NewRotation() const { return _newRotation; }

private:
    void StopVibration();

    Platform::Ecs::World* _world = nullptr;
    Platform::Ref<Platform::Camera> _camera;
    const Data::TrepanationData* _trepanationData = nullptr;
    Platform::Ecs::Filter<Components::ZombieComponent> _zombieFilter;
    Platform::Ecs::Filter<Components::ZombieRotateEvent> _zombieRotateFilter;
    Platform::Ecs::Filter<Components::ExtractionEvent> _extractionFilter;
    Platform::Ref<Platform::Transform> _grinderToolTransform;
    glm::vec3 _newPosition{0.0f};
    glm::vec3 _newRotation{0.0f};
    bool _vibrating = false;  // a continuous vibration was started and not stopped yet
};

}  // namespace Trepanation::Systems
