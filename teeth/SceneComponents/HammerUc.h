#pragma once
// On the hammer's striking head, next to its trigger collider: every tooth that
// enters the trigger takes one blow. A tooth staying inside is not struck again
// until it leaves and enters anew.

#include "platform/physics/Collider.h"
#include "platform/scene/Behaviour.h"

namespace Teeth::SceneComponents {

class HammerUc final : public Platform::Cloneable<HammerUc, Platform::Behaviour> {
public:
    static constexpr const char* TeethTag = "Teeth";

    void OnTriggerEnter(Platform::Collider& other) override;
};

}  // namespace Teeth::SceneComponents
