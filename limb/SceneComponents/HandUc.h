#pragma once
// Marks a spare hand made by the tray: picking accepts a hit as a hand only if
// its object carries one.

#include "platform/scene/Behaviour.h"

namespace Limb::SceneComponents {

class HandUc final : public Platform::Cloneable<HandUc, Platform::Behaviour> {};

}  // namespace Limb::SceneComponents
