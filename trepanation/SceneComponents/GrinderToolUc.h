#pragma once
// Carried by the grinder model so that the scene can tell it; no step reads it.

#include "platform/scene/Behaviour.h"

namespace Trepanation::SceneComponents {

class GrinderToolUc final : public Platform::Cloneable<GrinderToolUc, Platform::Behaviour> {};

}  // namespace Trepanation::SceneComponents
