#pragma once
// Marks a spare item the tray made: picking accepts a hit object as an item only
// if it carries one. No data, no behaviour.

#include "platform/scene/Behaviour.h"

namespace Trepanation::SceneComponents {

class ItemUc final : public Platform::Cloneable<ItemUc, Platform::Behaviour> {};

}  // namespace Trepanation::SceneComponents
