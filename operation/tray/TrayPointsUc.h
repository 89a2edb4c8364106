#pragma once
// On the root of every tray template: where the spare parts go, in the order they
// are filled. The points are descendants of the tray, so they move with it.

#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace SceneComponents {

class TrayPointsUc final : public Platform::Cloneable<TrayPointsUc, Platform::Behaviour> {
public:
    std::vector<Platform::Ref<Platform::Transform>> spawnPoints;  // fill order
};

}  // namespace SceneComponents
