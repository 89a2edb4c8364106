#pragma once
// The trepanation scene's HUD: the shared operation widgets and hint cursor
// (operation/hud/OperationHudUc.h). A touch is the pointer being held: the grinder is
// worked by holding, so the cursor stays hidden for as long as the hold lasts.

#include "operation/hud/OperationHudUc.h"

namespace Trepanation::SceneComponents {

class EmitterUc final : public Platform::Cloneable<EmitterUc, Operation::OperationHudUc> {
public:
    EmitterUc() : Cloneable(TouchTest::PointerHeld) {}
    EmitterUc(const EmitterUc& other) = default;
};

}  // namespace Trepanation::SceneComponents
