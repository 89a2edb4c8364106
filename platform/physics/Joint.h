#pragma once
// Joint: ties the Rigidbody on its own object to `connectedBody`, or to a fixed point
// in the world when there is none (also once the connected body is destroyed).
//
// `anchor` is in the joint's object's local space. With
// autoConfigureConnectedAnchor (the default) the connected anchor is taken when the
// joint first connects, so the joint holds the pose the two objects had at that
// moment; otherwise `connectedAnchor` is read in the connected object's local space
// (world space without a connected body). Setting connectedBody at run time
// reconnects the joint from the current poses.
//
// Bodies held by a fixed or character joint do not collide with each other; bodies on
// a spring do. A joint without a Rigidbody on its own object does nothing. Destroy the joint
// component (GameObject::Destroy(joint)) to free the body; the joint stops acting at
// the end of the frame. A joint whose load exceeds breakForce breaks: it stops at
// once and its component is destroyed at the end of the frame.

#include <limits>

#include <glm/glm.hpp>

#include "platform/physics/Rigidbody.h"
#include "platform/physics/WorldSlot.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/RunState.h"

namespace Platform {

namespace detail {
struct JointRecord;
class WorldImpl;
}  // namespace detail

enum class JointKind { Spring, Fixed, Character };

class Joint : public Component {
public:
    Joint() = default;
    Joint(const Joint&) = default;  // authored fields, the connected body remapped by Instantiate
    ~Joint() override;

    Rigidbody* connectedBody() const { return _connectedBody.Get(); }
    void SetConnectedBody(Rigidbody* body);
    glm::vec3 anchor() const { return _anchor; }
    void SetAnchor(glm::vec3 anchor);
    glm::vec3 connectedAnchor() const { return _connectedAnchor; }
    void SetConnectedAnchor(glm::vec3 anchor);
    bool autoConfigureConnectedAnchor() const { return _autoConfigureConnectedAnchor; }
    void SetAutoConfigureConnectedAnchor(bool automatic);
    float breakForce() const { return _breakForce; }
    void SetBreakForce(float force) { _breakForce = force; }
    bool IsBroken() const { return *_broken; }

    virtual JointKind Kind() const = 0;

    void OnEnterPlay() override;
    void OnExitPlay() override;
    void OnActiveChanged(bool activeInHierarchy) override;

protected:
    // Subclasses call this when a field that shapes the constraint changes.
    void JointChanged();

private:
    friend class PhysicsWorld;
    friend class detail::WorldImpl;
    Ref<Rigidbody> _connectedBody;
    glm::vec3 _anchor{0.0f};
    glm::vec3 _connectedAnchor{0.0f};
    bool _autoConfigureConnectedAnchor = true;
    float _breakForce = std::numeric_limits<float>::infinity();
    RunState<bool> _broken;  // a break force was exceeded; a copy starts whole
    RunState<WorldSlot<detail::JointRecord>> _slot;
};

}  // namespace Platform
