#pragma once
// On the screwdriver model: the child part that visibly turns while it spins.

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Limb::SceneComponents {

class ScrewdriverUc final : public Platform::Cloneable<ScrewdriverUc, Platform::Behaviour> {
public:
    Platform::Ref<Platform::Transform> spinTransform;
};

}  // namespace Limb::SceneComponents
