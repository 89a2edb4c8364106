#pragma once
// On the screw model: the child part that visibly turns while it spins.

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Limb::SceneComponents {

class ScrewUc final : public Platform::Cloneable<ScrewUc, Platform::Behaviour> {
public:
    Platform::Ref<Platform::Transform> spinTransform;
};

}  // namespace Limb::SceneComponents
