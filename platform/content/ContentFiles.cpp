#include "platform/content/ContentFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <system_error>

#include "platform/content/detail/UsableCores.h"

namespace Platform::Content {
namespace {

namespace fs = std::filesystem;

// What kind of entry a path is, for messages about the ones that cannot be read.
const char* KindName(fs::file_type type) {
    switch (type) {
        case fs::file_type::fifo: return "a FIFO";
        case fs::file_type::socket: return "a socket";
        case fs::file_type::block: return "a block device";
        case fs::file_type::character: return "a character device";
        default: return "not a regular file";
    }
}

bool Inside(const fs::path& path, const fs::path& folder) {
    auto [f, p] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return f == folder.end();
}

// The whole of a regular file, read with one open and one read as a rule;
// false when it cannot be opened or read. O_NONBLOCK: a FIFO put in its place
// since it was listed is not waited on.
bool ReadWhole(const fs::path& path, std::string& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (ok) {
        // The size it had when opened: what is written to it meanwhile is not read.
        bytes.resize(static_cast<std::size_t>(info.st_size));
        std::size_t used = 0;
        while (used < bytes.size()) {
            const ssize_t got = ::read(fd, bytes.data() + used, bytes.size() - used);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) ok = false;
            if (got <= 0) break;  // it shrank since
            used += static_cast<std::size_t>(got);
        }
        bytes.resize(used);
    }
    ::close(fd);
    return ok;
}

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// A file the walk found, read once the walk is done.
struct PendingFile {
    fs::path onDisk;
    std::string relative;
    std::size_t faultsBefore = 0;  // walk faults met before it, so that faults keep the walk's order
    std::string bytes;
    bool read = false;
};

// Reading is most of the walk (system calls, each file on its own): a large
// folder is read on every usable core.
constexpr std::size_t ParallelReadFiles = 64;

void ReadAll(std::vector<PendingFile>& pending) {
    detail::ForEachIndex(pending.size(), pending.size() >= ParallelReadFiles,
                         [&](std::size_t i) { pending[i].read = ReadWhole(pending[i].onDisk, pending[i].bytes); });
}

// Walks one folder. Links are followed only while they stay inside the content
// folder; each folder is read once, so links that lead back up end there.
class Walker {
public:
    Walker(std::vector<PendingFile>& pending, std::vector<std::string>& faults, fs::path root)
        : _pending(pending), _faults(faults), _root(std::move(root)) {}

    void Folder(const fs::path& onDisk, const fs::path& relative) {
        std::error_code error;
        const fs::path real = fs::canonical(onDisk, error);
        // A link back to a folder being walked would go round for ever.
        if (error || std::find(_walking.begin(), _walking.end(), real) != _walking.end()) return;
        if (_walking.size() >= MaxDepth) {
            Fault(relative, "folders nested deeper than " + std::to_string(MaxDepth) + " levels");
            return;
        }
        // The listing's own file types spare a status call for every plain file and folder.
        std::unique_ptr<DIR, DirCloser> dir(::opendir(onDisk.c_str()));
        if (!dir) {
            Fault(relative, "cannot read the folder: " + std::error_code(errno, std::system_category()).message());
            return;
        }
        _walking.push_back(real);
        for (;;) {
            errno = 0;
            const dirent* item = ::readdir(dir.get());
            if (!item) {
                if (errno != 0)
                    Fault(relative,
                          "cannot read the folder: " + std::error_code(errno, std::system_category()).message());
                break;
            }
            const std::string_view name = item->d_name;
            if (name == "." || name == "..") continue;
            const fs::path entry = onDisk / name;
            const fs::path entryRelative = relative / name;
            if (item->d_type == DT_REG) File(entry, entryRelative);
            else if (item->d_type == DT_DIR) Folder(entry, entryRelative);
            else Entry(entry, entryRelative);  // links, and file systems that do not say
        }
        _walking.pop_back();
    }

private:
    void Entry(const fs::path& onDisk, const fs::path& relative) {
        std::error_code error;
        const fs::file_status own = fs::symlink_status(onDisk, error);
        if (error) {
            Fault(relative, "cannot read: " + error.message());
            return;
        }
        const bool json = relative.extension() == ".json";
        fs::file_status status = own;
        if (fs::is_symlink(own)) {
            const fs::path target = fs::canonical(onDisk, error);
            if (error) {
                // A link that leads nowhere, or round in a loop.
                Fault(relative, "cannot read the link: " + error.message());
                return;
            }
            if (!Inside(target, _root)) {
                Fault(relative, "links out of the content folder (to " + target.string() + "); not followed");
                return;
            }
            status = fs::status(target, error);
            if (error) {
                Fault(relative, "cannot read: " + error.message());
                return;
            }
        }
        if (fs::is_directory(status)) {
            Folder(onDisk, relative);
            return;
        }
        if (!json) return;  // not content: notes, pictures for people, ...
        if (!fs::is_regular_file(status)) {
            // Never opened: reading a FIFO would wait for a writer for ever.
            Fault(relative, std::string("cannot read: ") + KindName(status.type()));
            return;
        }
        File(onDisk, relative);
    }

    // A regular file, or a link that leads to one inside the folder: read after the walk.
    void File(const fs::path& onDisk, const fs::path& relative) {
        if (relative.extension() != ".json") return;  // not content: notes, pictures for people, ...
        PendingFile& file = _pending.emplace_back();
        file.onDisk = onDisk;
        file.relative = relative.generic_string();
        file.faultsBefore = _faults.size();
    }

    void Fault(const fs::path& relative, const std::string& rule) {
        _faults.push_back((relative.empty() ? std::string(".") : relative.generic_string()) + ": " + rule);
    }

    std::vector<PendingFile>& _pending;
    std::vector<std::string>& _faults;
    static constexpr std::size_t MaxDepth = 32;
    fs::path _root;                  // canonical
    std::vector<fs::path> _walking;  // canonical folders from the root down to the one being read
};

}  // namespace

ContentFiles ContentFiles::FromDirectory(const std::filesystem::path& root) {
    ContentFiles files;
    std::error_code error;
    if (!fs::is_directory(root, error)) {
        files._readFaults.push_back(root.string() + ": content folder not found");
        return files;
    }
    const fs::path real = fs::canonical(root, error);
    if (error) {
        files._readFaults.push_back(root.string() + ": cannot read the content folder: " + error.message());
        return files;
    }
    std::vector<PendingFile> pending;
    std::vector<std::string> walkFaults;
    Walker(pending, walkFaults, real).Folder(root, fs::path());
    ReadAll(pending);
    std::size_t fault = 0;
    for (PendingFile& file : pending) {
        while (fault < file.faultsBefore) files._readFaults.push_back(std::move(walkFaults[fault++]));
        if (file.read) files.Set(std::move(file.relative), std::move(file.bytes));
        else files._readFaults.push_back(file.relative + ": cannot read the file");
    }
    while (fault < walkFaults.size()) files._readFaults.push_back(std::move(walkFaults[fault++]));
    return files;
}

void ContentFiles::Remove(std::string_view path) {
    auto it = _files.find(path);
    if (it != _files.end()) _files.erase(it);
}

const std::string* ContentFiles::Find(std::string_view path) const {
    auto it = _files.find(path);
    return it != _files.end() ? &it->second : nullptr;
}

}  // namespace Platform::Content
