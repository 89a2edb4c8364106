#pragma once
// The tray of spare teeth; made by TraySystem.

#include "operation/tray/TrayPointsUc.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Teeth::Components {

struct TrayComponent {
    Platform::Ref<Platform::Transform> Transform;                 // root of the tray object
    Platform::Ref<::SceneComponents::TrayPointsUc> TrayPointsUc;  // its spawn points
};

}  // namespace Teeth::Components
