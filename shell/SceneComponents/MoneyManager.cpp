#include "shell/SceneComponents/MoneyManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/store/Prefs.h"

namespace SceneComponents {
namespace {

// The balance saturates rather than wrapping round on absurd amounts.
int Clamped(std::int64_t value) {
    return static_cast<int>(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

int MoneyManager::Money() { return Platform::Prefs::GetInt(MoneyKey); }
void MoneyManager::SetMoney(int value) { Platform::Prefs::SetInt(MoneyKey, value); }

void MoneyManager::Awake() {
    if (Platform::Prefs::GetInt(StartedMoneyKey) != 0) return;
    // The mark and the money reach the file together: a kill between the two
    // writes must neither lose the grant nor give it twice.
    Platform::PersistentStore::Batch together(Platform::Prefs::Store());
    Platform::Prefs::SetInt(StartedMoneyKey, 1);
    AddMoney(StartingGrant);
}

void MoneyManager::AddMoney(int value) {
    SetMoney(Clamped(std::int64_t{Money()} + value));
    onMoneyChanged.Invoke();
}

bool MoneyManager::SubMoney(int value) {
    const int balance = Money();
    if (balance < value) return false;
    SetMoney(Clamped(std::int64_t{balance} - value));
    onMoneyChanged.Invoke();
    return true;
}

void MoneyManager::Reset() {
    Platform::Prefs::SetInt(StartedMoneyKey, 1);
    SetMoney(StartingGrant);
}

}  // namespace SceneComponents
