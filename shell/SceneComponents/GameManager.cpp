/*
 * Reads and writes the upgrade levels straight through the preference store. No copy is kept in
 * the object, so the accessors can be static and work without an instance.
 */
#include "shell/SceneComponents/GameManager.h"

#include "platform/store/Prefs.h"
#include "shell/SceneComponents/MoneyManager.h"

namespace SceneComponents {

int GameManager::FurnitureIndex() { return Platform::Prefs::GetInt(FurnitureIndexKey); }
void GameManager::SetFurnitureIndex(int value) { Platform::Prefs::SetInt(FurnitureIndexKey, value); }
int GameManager::DecorIndex() { return Platform::Prefs::GetInt(DecorIndexKey); }
void GameManager::SetDecorIndex(int value) { Platform::Prefs::SetInt(DecorIndexKey, value); }

int GameManager::RoomIndex() {
    const int stored = Platform::Prefs::GetInt(RoomIndexKey);
    // The default is applied on reading only; the store keeps its 0.
    return stored == 0 ? 1 : stored;
}
void GameManager::SetRoomIndex(int value) { Platform::Prefs::SetInt(RoomIndexKey, value); }

void GameManager::ResetValues() {
    SetFurnitureIndex(0);
    SetDecorIndex(0);
    SetRoomIndex(1);
    // Money has its own service, which Instance() creates if none exists yet.
    MoneyManager::Instance().Reset();
}

}  // namespace SceneComponents
