#pragma once
// Marks a spare set of teeth made by the tray: picking accepts a hit as a spare
// only if its object carries one.

#include "platform/scene/Behaviour.h"

namespace Teeth::SceneComponents {

class ToothUc final : public Platform::Cloneable<ToothUc, Platform::Behaviour> {};

}  // namespace Teeth::SceneComponents
