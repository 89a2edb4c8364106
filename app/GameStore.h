#pragma once
// The store of money and upgrades in the data folder, as the game's Prefs while
// this lives: every write is committed before the game goes on, so closing the
// game or a crash loses nothing.

#include "platform/store/PersistentStore.h"

namespace App {

class GameStore {
public:
    GameStore();
    ~GameStore();
    GameStore(const GameStore&) = delete;
    GameStore& operator=(const GameStore&) = delete;

private:
    Platform::PersistentStore _store;
};

}  // namespace App
