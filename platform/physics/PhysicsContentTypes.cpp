/*
 * Registers the physics components with the content type registry, binding each property name to a
 * getter and a setter. Two templates add the fields that colliders and joints inherit from their
 * base class, and the registration function then adds what is particular to each type. Values go
 * through the setters, so their clamping and change notices apply to loaded content too. The
 * strings are the names content files use, so renaming one breaks the files that contain it.
 */
#include "platform/physics/PhysicsContentTypes.h"

#include "platform/content/TypeRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/SpringJoint.h"

namespace Platform {
namespace {

using Content::TypeBuilder;

// The member pointers belong to Collider, so one template serves every collider type derived from
// it. A field added to the base class needs registering only here.
template <class C>
void ColliderFields(TypeBuilder<C> collider) {
    collider.Property("enabled", &Collider::enabled, &Collider::SetEnabled)
        .Property("isTrigger", &Collider::isTrigger, &Collider::SetIsTrigger)
        .Property("ignoreRaycast", &Collider::ignoreRaycast, &Collider::SetIgnoreRaycast)
        .Property("center", &Collider::center, &Collider::SetCenter);
}

template <class J>
void JointFields(TypeBuilder<J> joint) {
    // The order of connectedAnchor and autoConfigureConnectedAnchor does not matter:
    // SetConnectedAnchor stores its value even while automatic is on, and switching automatic off
    // later makes a registered joint configure itself again.
    joint.Property("connectedBody", &Joint::connectedBody, &Joint::SetConnectedBody)
        .Property("anchor", &Joint::anchor, &Joint::SetAnchor)
        .Property("connectedAnchor", &Joint::connectedAnchor, &Joint::SetConnectedAnchor)
        .Property("autoConfigureConnectedAnchor", &Joint::autoConfigureConnectedAnchor,
                  &Joint::SetAutoConfigureConnectedAnchor)
        .Property("breakForce", &Joint::breakForce, &Joint::SetBreakForce);
}

}  // namespace

void RegisterPhysicsContentTypes(Content::TypeRegistry& registry) {
    auto box = registry.Component<BoxCollider>("BoxCollider");
    ColliderFields(box);
    box.Property("size", &BoxCollider::size, &BoxCollider::SetSize);
    auto sphere = registry.Component<SphereCollider>("SphereCollider");
    ColliderFields(sphere);
    sphere.Property("radius", &SphereCollider::radius, &SphereCollider::SetRadius);
    auto capsule = registry.Component<CapsuleCollider>("CapsuleCollider");
    ColliderFields(capsule);
    // Range follows direction in the chain and so limits that property, not radius or height.
    capsule.Property("radius", &CapsuleCollider::radius, &CapsuleCollider::SetRadius)
        .Property("height", &CapsuleCollider::height, &CapsuleCollider::SetHeight)
        .Property("direction", &CapsuleCollider::direction, &CapsuleCollider::SetDirection)
        .Range(0, 2);
    // Out-of-range numbers are corrected by the setters: a mass of 0 becomes 1e-4, and a drag of
    // -1 becomes 0.
    registry.Component<Rigidbody>("Rigidbody")
        .Property("mass", &Rigidbody::mass, &Rigidbody::SetMass)
        .Property("drag", &Rigidbody::drag, &Rigidbody::SetDrag)
        .Property("angularDrag", &Rigidbody::angularDrag, &Rigidbody::SetAngularDrag)
        .Property("useGravity", &Rigidbody::useGravity, &Rigidbody::SetUseGravity)
        .Property("isKinematic", &Rigidbody::isKinematic, &Rigidbody::SetIsKinematic)
        .Property("freezeRotation", &Rigidbody::freezeRotation, &Rigidbody::SetFreezeRotation);
    // No fields beyond the shared joint ones are registered for this type, so the builder is not
    // kept.
    JointFields(registry.Component<FixedJoint>("FixedJoint"));
    auto spring = registry.Component<SpringJoint>("SpringJoint");
    JointFields(spring);
    // These setters only store their value and do not call JointChanged, unlike the anchor
    // setters, which notify the world of a registered joint.
    spring.Property("spring", &SpringJoint::spring, &SpringJoint::SetSpring)
        .Property("damper", &SpringJoint::damper, &SpringJoint::SetDamper)
        .Property("minDistance", &SpringJoint::minDistance, &SpringJoint::SetMinDistance)
        .Property("maxDistance", &SpringJoint::maxDistance, &SpringJoint::SetMaxDistance);
    auto character = registry.Component<CharacterJoint>("CharacterJoint");
    JointFields(character);
    character.Property("axis", &CharacterJoint::axis, &CharacterJoint::SetAxis)
        .Property("swingAxis", &CharacterJoint::swingAxis, &CharacterJoint::SetSwingAxis)
        .Property("twistLimit", &CharacterJoint::twistLimit, &CharacterJoint::SetTwistLimit)
        .Property("swing1Limit", &CharacterJoint::swing1Limit, &CharacterJoint::SetSwing1Limit)
        .Property("swing2Limit", &CharacterJoint::swing2Limit, &CharacterJoint::SetSwing2Limit);
}
}  // namespace Platform
