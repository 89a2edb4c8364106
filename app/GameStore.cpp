#include "app/GameStore.h"

#include "platform/store/DataFolder.h"
#include "platform/store/Prefs.h"

namespace App {

GameStore::GameStore() : _store(Platform::DataFolder()) { Platform::Prefs::Use(&_store); }
GameStore::~GameStore() { Platform::Prefs::Use(nullptr); }

}  // namespace App
