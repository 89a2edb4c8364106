#include "platform/store/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace Platform {

DataFolderLock::DataFolderLock(const std::filesystem::path& folder) {
    if (folder.empty()) {
        _reason = "no data folder";
        return;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The folder itself is locked: that works in a read-only folder too, where
    // no lock file could be made.
    _fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (_fd < 0) {
        _reason = std::strerror(errno);
        return;
    }
    if (flock(_fd, LOCK_EX | LOCK_NB) == 0) {
        _status = Status::Held;
        return;
    }
    const int error = errno;
    _status = error == EWOULDBLOCK ? Status::InUse : Status::Unavailable;
    _reason = error == EWOULDBLOCK ? "in use by another process" : std::strerror(error);
    close(_fd);
    _fd = -1;
}

DataFolderLock::~DataFolderLock() {
    if (_fd >= 0) close(_fd);  // closing releases the lock
}

}  // namespace Platform
