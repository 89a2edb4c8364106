#pragma once
// The hammer of the knocking-out phase. A tap on the mouth ("teethCollider") aims
// it: x clamped to ±xRange, y 0.29 below the hit, z kept. It glides to the aim
// and strikes once on arriving (within 0.02): "Kick" goes true for exactly that
// frame on the hammer and the patient, with the hammer and breaking sounds and a
// haptic pulse. Once the teeth progress reports completion the hammer is put
// away and ToothlessEvent opens the inserting phase.

#include <glm/glm.hpp>

#include "platform/animation/Animator.h"
#include "platform/ecs/Filter.h"
#include "platform/ecs/System.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Ref.h"
#include "teeth/Components/HammerComponent.h"
#include "teeth/Components/ToothlessEvent.h"
#include "teeth/Components/ZombieComponent.h"
#include "teeth/Data/TeethData.h"

namespace Teeth::Systems {

class HammerSystem final : public Platform::Ecs::System {
public:
    static constexpr int KickState = Platform::Animator::StringToHash("Kick");
    static constexpr float ArrivalDistance = 0.02f;
    static constexpr float AimDrop = 0.29f;  // the head strikes this far below the tapped point
    static constexpr float RayLength = 100.0f;
    static constexpr const char* MouthColliderName = "teethCollider";
    static constexpr float HammerSoundDelay = 0.1f;
    static constexpr float BrokenTeethSoundDelay = 0.5f;

    void Init() override;
    void Run() override;

    glm::vec3 AimPoint() const { return _hammerPosition; }
    bool KickPending() const { return _needKick; }

private:
    // False when the run of this frame ends here (the aim did not take).
    bool Aim(const Components::HammerComponent& hammer);

    Platform::Ref<Platform::Camera> _camera;
    Platform::Ecs::World* _world = nullptr;
    const Data::TeethData* _teethData = nullptr;
    Platform::Ecs::Filter<Components::HammerComponent> _hammerFilter;
    Platform::Ecs::Filter<Components::ZombieComponent> _zombieFilter;
    Platform::Ecs::Filter<Components::ToothlessEvent> _toothlessFilter;
    glm::vec3 _hammerPosition{0.0f};  // where the hammer glides to
    bool _needKick = false;           // a strike waits for the hammer to arrive
};

}  // namespace Teeth::Systems
