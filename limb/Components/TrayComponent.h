#pragma once
// The tray of spare hands; made by CreateTraySystem. Its spawn points are only
// used while the tray is set up, so the record keeps none.

#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Limb::Components {

struct TrayComponent {
    Platform::Ref<Platform::Transform> Transform;  // root of the tray object
};

}  // namespace Limb::Components
