#pragma once
// On the old hand: a stretch of skin drawn from the wrist to the hand while the
// hand hangs on its spring, so a player sees how far it is pulled. It goes when
// the hand tears off. Its object is a cylinder (two units tall, one across) that
// is placed, turned and scaled between the two ends every frame.

#include "limb/SceneComponents/SpringHandUc.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Limb::SceneComponents {

class SinewUc final : public Platform::Cloneable<SinewUc, Platform::Behaviour> {
public:
    Platform::Ref<Platform::Transform> from;  // the wrist end
    Platform::Ref<Platform::Transform> to;    // the hand end
    Platform::Ref<SpringHandUc> springHand;   // gone with the tear
    float thickness = 0.05f;                  // across, in units

    void Update() override;
};

}  // namespace Limb::SceneComponents
