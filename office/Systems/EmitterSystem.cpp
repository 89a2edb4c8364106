/*
 * Runs the office shop from button clicks and balance changes. Init subscribes to the balance and
 * fills the rows; RefreshButtons reads each track's next upgrade into _furniture, _decor and
 * _interior and binds the purchase handlers, which later charge from those kept copies. A purchase
 * therefore has to refresh them, or the next click would use the old price and level again.
 * Teardown takes the listeners off.
 */
#include "office/Systems/EmitterSystem.h"

#include <string>

#include "office/Components/AnimateEvent.h"
#include "office/Components/CameraPositionEvent.h"
#include "office/Components/ReadyToAnimateEvent.h"
#include "platform/ecs/World.h"
#include "platform/scene/Runtime.h"
#include "shell/SceneComponents/GameManager.h"
#include "shell/SceneComponents/LevelManager.h"
#include "shell/SceneComponents/MoneyManager.h"

namespace Office::Systems {
namespace {

using ::SceneComponents::GameManager;
using ::SceneComponents::LocationManager;
using ::SceneComponents::MoneyManager;

std::string Price(int amount) { return std::to_string(amount) + "$"; }

void SetText(const Platform::Ref<Platform::Text>& text, std::string value) {
    if (Platform::Text* target = text.Get()) target->text = std::move(value);
}

// Clears the button before adding, because RefreshButtons binds again after each purchase: without
// that, handlers would pile up and one click would buy several times.
template <class Handler>
void Bind(const Platform::Ref<Platform::Button>& button, Handler handler) {
    if (Platform::Button* target = button.Get()) {
        target->onClick.RemoveAllListeners();
        target->onClick.AddListener(std::move(handler));
    }
}

void Unbind(const Platform::Ref<Platform::Button>& button) {
    if (Platform::Button* target = button.Get()) target->onClick.RemoveAllListeners();
}

}  // namespace

void EmitterSystem::Init() {
    _world = &GetWorld();
    SceneComponents::EmitterUc& hud = Require<SceneComponents::EmitterUc>();
    _emitterUc = Platform::Ref<SceneComponents::EmitterUc>(hud);

    // The office is the notification's only listener while it is shown.
    MoneyManager& money = MoneyManager::Instance();
    money.onMoneyChanged.RemoveAllListeners();
    _moneyListener = money.onMoneyChanged.AddListener([this] { RefreshMoney(); });
    // Raised once by hand so that the balance shows at once, without waiting for the first change.
    money.InvokeOnMoneyChanged();

    if (Platform::Button* nextDay = hud.nextDayButton.Get()) nextDay->onClick.AddListener([this] { OnNextDay(); });
    RefreshButtons();
}

void EmitterSystem::Teardown() {
    if (SceneComponents::EmitterUc* hud = _emitterUc.Get()) {
        Unbind(hud->nextDayButton);
        Unbind(hud->furnitureUpgrade.button);
        Unbind(hud->decorUpgrade.button);
        Unbind(hud->interiorUpgrade.button);
    }
    // Left some other way than the next-day button: the service outlives the scene.
    if (_moneyListener != 0 && Platform::Runtime::Exists())
        if (auto* money = Platform::Runtime::Current().FindObjectOfType<MoneyManager>())
            money->onMoneyChanged.RemoveListener(_moneyListener);
    _moneyListener = 0;
}

void EmitterSystem::RefreshMoney() {
    if (SceneComponents::EmitterUc* hud = _emitterUc.Get()) SetText(hud->moneyText, Price(MoneyManager::GetMoney()));
}

void EmitterSystem::Offer(const Row& row, int cost, int ordinal) {
    SetText(row.costText, Price(cost));
    SetText(row.levelText, std::to_string(ordinal));
    if (Platform::Button* button = row.button.Get()) button->interactable = cost < MoneyManager::GetMoney();
}

void EmitterSystem::Close(const Row& row, const char* costText, const char* levelText) {
    SetText(row.costText, costText);
    SetText(row.levelText, levelText);
    if (Platform::Button* button = row.button.Get()) button->interactable = false;
}

// Furniture is read before decor because its level decides the decor lock: level 2 keeps decor
// locked, level 3 opens it. Furniture and decor levels count from 0, so the row shows level + 1.
void EmitterSystem::RefreshButtons() {
    SceneComponents::EmitterUc* hud = _emitterUc.Get();
    if (!hud) return;
    const LocationManager& location = LocationManager::Instance();

    _furniture = location.GetFurnitureInfo();
    if (_furniture.maxLevel) Close(hud->furnitureUpgrade, "", "MAX");
    else Offer(hud->furnitureUpgrade, _furniture.cost, _furniture.level + 1);
    Bind(hud->furnitureUpgrade.button, [this] { OnFurniturePurchase(); });

    _decor = location.GetDecorInfo();
    _decorLocked = _furniture.level < DecorUnlockLevel;
    if (_decorLocked) Close(hud->decorUpgrade, "locked", "-");
    else if (_decor.maxLevel) Close(hud->decorUpgrade, "", "MAX");
    else Offer(hud->decorUpgrade, _decor.cost, _decor.level + 1);
    Bind(hud->decorUpgrade.button, [this] { OnDecorPurchase(); });

    // The interior's level is already the 1-based number of the set in use, one
    // more than the sets bought: it is the next set's ordinal as it stands.
    _interior = location.GetRoomInfo();
    if (_interior.maxLevel) Close(hud->interiorUpgrade, "", "MAX");
    else Offer(hud->interiorUpgrade, _interior.cost, _interior.level);
    Bind(hud->interiorUpgrade.button, [this] { OnInteriorPurchase(); });
}

void EmitterSystem::BuyPiece(const Info& kept, bool decor) {
    // The buttons are not interactable here; a handler reached anyway buys nothing.
    if (kept.maxLevel || (decor && _decorLocked)) return;
    // Payment comes before any change, so a refused one leaves the level, the camera and the room
    // as they were.
    if (!MoneyManager::Instance().SubMoney(kept.cost)) return;
    // From the level the list allows, so a stored value outside it cannot swallow the purchase.
    if (decor) GameManager::SetDecorIndex(kept.level + 1);
    else GameManager::SetFurnitureIndex(kept.level + 1);

    Platform::Ecs::World& world = *_world;
    world.Add<Components::CameraPositionEvent>(world.NewEntity()) = {kept.cameraPosition, kept.cameraRotation};
    LocationManager& location = LocationManager::Instance();
    // The level before the purchase is the index of the piece being bought: at level 0, element 0
    // is revealed and 1 is stored as the new level.
    const auto& bought =
        (decor ? location.decorSettings : location.furnitureSettings)[static_cast<std::size_t>(kept.level)];
    // A piece that replaces nothing gets no swap entity; the camera flight is still requested.
    if (bought.hideGameObject) {
        // The replaced piece shrinks away while the new one waits to grow in.
        const Platform::Ecs::Entity swap = world.NewEntity();
        world.Add<Components::ReadyToAnimateEvent>(swap) = {bought.hideGameObject, bought.showGameObject};
        // AnimateSystem's filter matches only entities with both components, so the swap needs
        // this one too. The ReadyToAnimateEvent also keeps CameraSystem from swaying until the
        // swap ends.
        world.Add<Components::AnimateEvent>(swap);
    }
    // `kept` refers to _furniture or _decor, which this call overwrites, so whatever is needed
    // from it must be read above.
    RefreshButtons();
    location.RefreshRoom();
}

void EmitterSystem::OnFurniturePurchase() { BuyPiece(_furniture, false); }

void EmitterSystem::OnDecorPurchase() { BuyPiece(_decor, true); }

// Unlike furniture and decor, a new interior asks for no camera flight and no swap. With set 1 in
// use, the level is 1 and the purchase stores 2.
void EmitterSystem::OnInteriorPurchase() {
    if (_interior.maxLevel) return;
    if (!MoneyManager::Instance().SubMoney(_interior.cost)) return;
    GameManager::SetRoomIndex(_interior.level + 1);
    RefreshButtons();
    LocationManager::Instance().RefreshRoom();
}

void EmitterSystem::OnNextDay() {
    MoneyManager::Instance().onMoneyChanged.RemoveAllListeners();
    // Zero tells Teardown that the handler is already gone, so it skips looking up the money
    // service.
    _moneyListener = 0;
    ::SceneComponents::LevelManager::Instance().ReturnToGameplay();
}

}  // namespace Office::Systems
