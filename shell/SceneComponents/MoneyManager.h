#pragma once
// The player's balance, kept in the persistent store under "Money". The first
// MoneyManager of a fresh store grants 200; onMoneyChanged tells the office HUD
// when the balance moves.

#include <string_view>

#include "shell/Extension/Notification.h"
#include "shell/Extension/Singleton.h"

namespace SceneComponents {

class MoneyManager final : public Extension::Singleton<MoneyManager> {
public:
    static constexpr std::string_view MoneyKey = "Money";
    static constexpr std::string_view StartedMoneyKey = "StartedMoney";  // 1 once the grant was given
    static constexpr int StartingGrant = 200;

    // Raised by AddMoney, a paying SubMoney and InvokeOnMoneyChanged. The service
    // outlives every scene: a scene must remove the handlers it added before it goes.
    Extension::Notification onMoneyChanged{"MoneyManager.onMoneyChanged"};

    // The stored balance; setting it raises no notification. No instance needed.
    static int Money();
    static void SetMoney(int value);
    static int GetMoney() { return Money(); }

    // The starting grant: runs when the object is created, before Instance() returns it.
    void Awake() override;

    void AddMoney(int value);
    // Pays `value` if the balance allows it (equal is enough); notifies only when it pays.
    bool SubMoney(int value);
    void InvokeOnMoneyChanged() { onMoneyChanged.Invoke(); }
    // Back to a granted 200, silently.
    void Reset();
};

}  // namespace SceneComponents
