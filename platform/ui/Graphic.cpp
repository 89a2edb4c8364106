/*
 * A graphic whose object is waiting to be destroyed already counts as inactive.
 */
#include "platform/ui/Graphic.h"

#include "platform/scene/GameObject.h"

namespace Platform {

bool Graphic::IsActiveAndEnabled() const {
    return enabled && HasGameObject() && gameObject().ActiveInHierarchy() && !gameObject().IsDestroyPending();
}

}  // namespace Platform
