#pragma once
// A spring-joint connector that scene wiring can use to hang a hand on a body.
// No game code calls it.

#include "platform/physics/Rigidbody.h"
#include "platform/physics/SpringJoint.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace Teeth::SceneComponents {

class RagdollHandUc final : public Platform::Cloneable<RagdollHandUc, Platform::Behaviour> {
public:
    Platform::Ref<Platform::SpringJoint> joint;  // authored

    void SetRootRigidbody(Platform::Rigidbody* connectBody) {
        if (Platform::SpringJoint* spring = joint.Get()) spring->SetConnectedBody(connectBody);
    }
};

}  // namespace Teeth::SceneComponents
