#pragma once
// On the trigger collider inside the patient's head: whether the brain (a
// collider tagged "Brain") is still inside. Whatever leaves the trigger is let go
// of the head, so it no longer moves with the turning patient.

#include "platform/physics/Collider.h"
#include "platform/scene/Behaviour.h"

namespace Trepanation::SceneComponents {

class BrainTriggerUc final : public Platform::Cloneable<BrainTriggerUc, Platform::Behaviour> {
public:
    static constexpr const char* BrainTag = "Brain";

    bool hasBrain = false;

    void OnTriggerStay(Platform::Collider& other) override;
    void OnTriggerExit(Platform::Collider& other) override;
};

}  // namespace Trepanation::SceneComponents
