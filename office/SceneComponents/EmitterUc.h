#pragma once
// The office HUD: the balance, one upgrade row per track (furniture, decor,
// interior) and the next-day button. It only holds the authored widgets; the
// office EmitterSystem fills and wires them.

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace Office::SceneComponents {

class EmitterUc final : public Platform::Cloneable<EmitterUc, Platform::Behaviour> {
public:
    // One upgrade track's row.
    struct UpgradeButtonStruct {
        Platform::Ref<Platform::Button> button;
        Platform::Ref<Platform::Text> costText;   // "300$", "locked" or empty at the maximum
        Platform::Ref<Platform::Text> levelText;  // ordinal of the next upgrade, "MAX" or "-"
    };

    Platform::Ref<Platform::Text> moneyText;  // the balance, "500$"
    Platform::Ref<Platform::Button> nextDayButton;
    UpgradeButtonStruct furnitureUpgrade;
    UpgradeButtonStruct decorUpgrade;
    UpgradeButtonStruct interiorUpgrade;
};

}  // namespace Office::SceneComponents
