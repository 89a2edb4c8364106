#pragma once
// The limb scene's HUD: the shared operation widgets and hint cursor
// (operation/hud/OperationHudUc.h). A touch is the pointer going down.

#include "operation/hud/OperationHudUc.h"

namespace Limb::SceneComponents {

class EmitterUc final : public Platform::Cloneable<EmitterUc, Operation::OperationHudUc> {
public:
    EmitterUc() : Cloneable(TouchTest::PointerDown) {}
    EmitterUc(const EmitterUc& other) = default;
};

}  // namespace Limb::SceneComponents
