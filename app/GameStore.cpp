/*
 * Takes the data folder's lock, then opens the store and points Prefs at it, unless another
 * instance has the folder.
 */
#include "app/GameStore.h"

#include "platform/store/DataFolder.h"
#include "platform/store/Prefs.h"

namespace App {

GameStore::GameStore() : _lock(Platform::DataFolder()) {
    if (InUse()) return;
    _store = std::make_unique<Platform::PersistentStore>(Platform::DataFolder());
    Platform::Prefs::Use(_store.get());
}

GameStore::~GameStore() {
    // Prefs must let go before the member _store is destroyed.
    if (_store) Platform::Prefs::Use(nullptr);
}

std::string GameStore::InUseMessage() const {
    return "zombie-clinic: the data folder " + Platform::DataFolder().string() +
           " is in use by another zombie-clinic; close that one first, or give this one its own --data-dir";
}

}  // namespace App
