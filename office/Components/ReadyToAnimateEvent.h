#pragma once
// A swap of an old piece for a new one; the camera holds while one exists.

#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace Office::Components {

struct ReadyToAnimateEvent {
    Platform::Ref<Platform::GameObject> HideGameObject;  // shrinks away first
    Platform::Ref<Platform::GameObject> ShowGameObject;  // then grows in
};

}  // namespace Office::Components
