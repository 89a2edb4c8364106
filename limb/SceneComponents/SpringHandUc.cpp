/*
 * Holds a pull force between physics steps and, once the hand is torn off, plays out the tear in
 * two timed routines. A caller such as DetachSystem sets the force and reads the stretch, then
 * calls SeparateHand once. From then on the _separate flag ends the pull, and SetPhysics and
 * HideHand run side by side on the same object. SetPhysics resumes first, so the parts are already
 * loose when HideHand starts to move them.
 */
#include "limb/SceneComponents/SpringHandUc.h"

#include "platform/input/Input.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

namespace Limb::SceneComponents {
namespace {

void MakeSolid(Platform::GameObject& object) {
    if (auto* capsule = object.GetComponent<Platform::CapsuleCollider>()) capsule->SetIsTrigger(false);
}

void MakeLoose(Platform::Rigidbody& body) {
    body.SetVelocity(glm::vec3(0.0f));
    body.SetIsKinematic(false);
    body.SetMass(SpringHandUc::LooseMass);
    body.SetDrag(0.0f);
    body.SetUseGravity(true);
}

}  // namespace

void SpringHandUc::Awake() {
    _currentRigidbody = Platform::Ref<Platform::Rigidbody>(gameObject().GetComponent<Platform::Rigidbody>());
    _springJoint = Platform::Ref<Platform::SpringJoint>(gameObject().GetComponent<Platform::SpringJoint>());
    _forceDirection = glm::vec3(0.0f);
}

// Letting go stops the pull at once.
void SpringHandUc::Update() {
    // DetachSystem only drops its references on release, so the stored force has to be cleared
    // here or FixedUpdate would keep applying the last one.
    if (!*_separate && Platform::Input::GetPointerUp()) _forceDirection = glm::vec3(0.0f);
}

void SpringHandUc::FixedUpdate() {
    // After the tear Update no longer clears the force, so this return keeps a leftover pull off
    // the loose body.
    if (*_separate) return;
    if (Platform::Rigidbody* body = _currentRigidbody->Get())
        body->AddForce(*_forceDirection, Platform::ForceMode::Force);
}

float SpringHandUc::GetSpringDistance() const {
    const Platform::Transform* root = mainTransform.Get();
    // Zero is below DetachSystem's TearDistance, so a hand without a root never counts as
    // stretched.
    if (root == nullptr) return 0.0f;
    return glm::distance(transform().Position(), root->Position());
}

void SpringHandUc::SeparateHand() {
    if (Platform::Rigidbody* body = _currentRigidbody->Get()) body->SetIsKinematic(true);
    if (Platform::Rigidbody* second = springRigidbody.Get()) second->SetIsKinematic(false);
    _separate = true;
    StartRoutine("HideHand", HideHand());
    StartRoutine("SetPhysics", SetPhysics());
}

Platform::Routine SpringHandUc::SetPhysics() {
    co_await Platform::WaitSeconds{PhysicsDelay};
    if (Platform::SpringJoint* spring = _springJoint->Get()) Platform::GameObject::Destroy(*spring);
    Platform::Rigidbody* second = springRigidbody.Get();
    auto& joint = gameObject().AddComponent<Platform::CharacterJoint>();
    joint.SetConnectedBody(second);
    MakeSolid(gameObject());
    // Until this joint goes, the second body is still held to the patient and the linked pair
    // could not fall.
    if (Platform::FixedJoint* fixed = fixedJoint.Get()) Platform::GameObject::Destroy(*fixed);
    if (Platform::Rigidbody* body = _currentRigidbody->Get()) MakeLoose(*body);
    if (second != nullptr) {
        MakeLoose(*second);
        MakeSolid(second->gameObject());
    }
    co_await Platform::NextFrame{};
}

Platform::Routine SpringHandUc::HideHand() {
    co_await Platform::WaitSeconds{HideDelay};
    float remaining = SlideSeconds;
    while (remaining > 0.0f) {
        const float dt = Platform::Time::DeltaTime();
        Platform::Transform& self = transform();
        // Movement and countdown use the same dt, so the slide covers about 5 units at any frame
        // rate: a 0.02 s frame moves the hand 0.1 units and takes 0.02 from remaining.
        self.SetPosition(self.Position() - self.Right() * (dt * SlideSpeed));
        remaining -= dt;
        co_await Platform::WaitSeconds{dt};
    }
    if (Platform::Transform* root = mainTransform.Get()) Platform::GameObject::Destroy(root->gameObject());
}

}  // namespace Limb::SceneComponents
