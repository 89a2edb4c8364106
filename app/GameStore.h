#pragma once
// The store of money and upgrades in the data folder, as the game's Prefs while
// this lives: every write is committed before the game goes on, so closing the
// game or a crash loses nothing. The data folder is held for the whole run, so
// that a second instance of the game cannot play on the same store.

#include <memory>
#include <string>

#include "platform/store/DataFolderLock.h"
#include "platform/store/PersistentStore.h"

namespace App {

class GameStore {
public:
    GameStore();
    ~GameStore();
    GameStore(const GameStore&) = delete;
    GameStore& operator=(const GameStore&) = delete;

    // Another instance of the game holds the data folder: nothing was opened
    // or written, and the front end stops with InUseMessage() (exit code 2).
    bool InUse() const { return _lock.status() == Platform::DataFolderLock::Status::InUse; }
    std::string InUseMessage() const;
    // This process holds the data folder: nothing else uses what is in it.
    bool HoldsDataFolder() const { return _lock.status() == Platform::DataFolderLock::Status::Held; }

private:
    Platform::DataFolderLock _lock;
    std::unique_ptr<Platform::PersistentStore> _store;
};

}  // namespace App
