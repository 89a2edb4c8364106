#pragma once
// The office scene's HUD behaviour, handed to the office systems at scene start.

#include "platform/scene/Behaviour.h"

namespace Office::SceneComponents {

class EmitterUc final : public Platform::Cloneable<EmitterUc, Platform::Behaviour> {};

}  // namespace Office::SceneComponents
