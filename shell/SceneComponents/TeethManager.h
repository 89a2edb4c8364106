#pragma once
// A scene behaviour kept for the authored scenes that carry it; it does nothing.

#include "platform/scene/Behaviour.h"

namespace SceneComponents {

class TeethManager final : public Platform::Cloneable<TeethManager, Platform::Behaviour> {};

}  // namespace SceneComponents
