#pragma once
// The old hand on its spring. It sits on the movable hand part of the patient's
// spring-hand template: a dynamic body (no gravity while it hangs) on a spring
// joint to the assembly's second body, which a fixed joint holds to the patient's
// body bone. Both parts carry trigger capsules, so rays grab the hand while it
// touches nothing.
//
// While grabbed, DetachSystem sets a force that this behaviour applies every
// physics step; letting go zeroes it and the spring brings the hand back. When
// it tears off, the hand freezes for 0.1 s ("SetPhysics" then turns the two parts
// into a loose limb that falls), and after 0.25 s ("HideHand") it slides away
// along its own left for a second and the whole assembly is destroyed.

#include <glm/glm.hpp>

#include "platform/physics/FixedJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SpringJoint.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/scene/RunState.h"
#include "platform/scene/Transform.h"

namespace Limb::SceneComponents {

class SpringHandUc final : public Platform::Cloneable<SpringHandUc, Platform::Behaviour> {
public:
    static constexpr float PhysicsDelay = 0.1f;  // seconds the torn hand stays frozen
    static constexpr float HideDelay = 0.25f;    // seconds before it starts sliding away
    static constexpr float SlideSeconds = 1.0f;  // how long it slides before it goes
    static constexpr float SlideSpeed = 5.0f;    // units per second along its own left
    static constexpr float LooseMass = 1.0f;

    Platform::Ref<Platform::Transform> particlePoint;    // a point on the hand; nothing reads it
    Platform::Ref<Platform::Transform> mainTransform;    // root of the assembly: stretch origin, destroyed at the end
    Platform::Ref<Platform::Rigidbody> springRigidbody;  // the second body; joined to the hand once torn
    Platform::Ref<Platform::FixedJoint> fixedJoint;      // holds the assembly to the body bone

    SpringHandUc() = default;
    SpringHandUc(const SpringHandUc& other) = default;

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;

    // The force applied from now on, every physics step (newtons).
    void AddForce(glm::vec3 forceDirection) { *_forceDirection = forceDirection; }
    // Distance of the hand part from mainTransform.
    float GetSpringDistance() const;
    // Tears the hand off: it freezes, the second body comes loose, and the two
    // timed sequences start.
    void SeparateHand();

    bool Separated() const { return *_separate; }
    glm::vec3 Force() const { return *_forceDirection; }

private:
    Platform::Routine HideHand();
    Platform::Routine SetPhysics();

    Platform::RunState<Platform::Ref<Platform::Rigidbody>> _currentRigidbody;
    Platform::RunState<glm::vec3> _forceDirection{0.0f, 0.0f, 0.0f};
    Platform::RunState<bool> _separate{false};
    Platform::RunState<Platform::Ref<Platform::SpringJoint>> _springJoint;
};

}  // namespace Limb::SceneComponents
