#pragma once
// An exclusive hold on the data folder for as long as this object lives, so
// that two instances of the game never play on one store: each would keep its
// own copy of the balance and overwrite the other's. The lock is the kernel's
// (flock on the folder itself), so a crashed or killed holder releases it and
// nothing is left behind to clean up.

#include <filesystem>
#include <string>

namespace Platform {

class DataFolderLock {
public:
    enum class Status {
        Held,         // this process holds the folder
        InUse,        // another process holds it: do not open the store
        Unavailable,  // no folder to lock (cannot be created or opened): the store will say why
    };

    // Creates the folder (with its parents) when it is missing, then tries the lock once.
    explicit DataFolderLock(const std::filesystem::path& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    Status status() const { return _status; }
    // Why the lock is not held ("" when it is).
    const std::string& reason() const { return _reason; }

private:
    int _fd = -1;
    Status _status = Status::Unavailable;
    std::string _reason;
};

}  // namespace Platform
