#pragma once
// The office HUD's logic. At initialisation it shows the balance (and keeps it
// shown through MoneyManager.onMoneyChanged), wires the next-day button and
// fills the three upgrade rows; it has no per-frame step.
//
// A row offers the next upgrade of its track with its price ("300$") and its
// ordinal ("1" for the first); its button is interactable only while the price
// is below the balance, so a balance equal to the price is not enough. A track
// at its end shows "MAX"; decor shows "locked" and "-" until three furniture
// upgrades are bought. A purchase pays, stores the level, asks the camera to fly
// to a new piece and swaps the piece it replaces out, refreshes the rows and
// lets the room reveal what was bought.

#include <glm/vec3.hpp>

#include "office/SceneComponents/EmitterUc.h"
#include "office/SceneComponents/LocationManager.h"
#include "platform/ecs/System.h"
#include "platform/scene/Ref.h"

namespace Office::Systems {

class EmitterSystem final : public Platform::Ecs::System {
public:
    static constexpr int DecorUnlockLevel = 3;  // furniture upgrades bought before decor opens

    void Init() override;
    // Drops what this system added to the buttons and the balance notification,
    // so that nothing reaches a system that is gone.
    void Teardown() override;

    // Rewrites the three rows and binds their purchase handlers anew.
    void RefreshButtons();
    // Writes the balance.
    void RefreshMoney();

    // The handlers, as the buttons call them.
    void OnFurniturePurchase();
    void OnDecorPurchase();
    void OnInteriorPurchase();
    void OnNextDay();

private:
    using Info = ::SceneComponents::LocationManager::UpgradeInfo;
    using Row = SceneComponents::EmitterUc::UpgradeButtonStruct;

    // The row of a track with an upgrade to offer.
    static void Offer(const Row& row, int cost, int ordinal);
    // A row that offers nothing: `costText`, `levelText`, the button not interactable.
    static void Close(const Row& row, const char* costText, const char* levelText);
    // A furniture or decor purchase: pays the kept price, stores the level, flies and swaps.
    void BuyPiece(const Info& kept, bool decor);

    Platform::Ecs::World* _world = nullptr;
    Platform::Ref<SceneComponents::EmitterUc> _emitterUc;
    // What the last refresh read, for the handlers.
    Info _furniture;
    Info _decor;
    Info _interior;
    bool _decorLocked = true;
    int _moneyListener = 0;  // our handler on MoneyManager.onMoneyChanged; 0 once removed
};

}  // namespace Office::Systems
