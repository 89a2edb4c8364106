#include "platform/content/ContentFiles.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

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

// Walks one folder. Links are followed only while they stay inside the content
// folder; each folder is read once, so links that lead back up end there.
class Walker {
public:
    Walker(ContentFiles& files, std::vector<std::string>& faults, fs::path root)
        : _files(files), _faults(faults), _root(std::move(root)) {}

    void Folder(const fs::path& onDisk, const fs::path& relative) {
        std::error_code error;
        const fs::path real = fs::canonical(onDisk, error);
        // A link back to a folder being walked would go round for ever.
        if (error || std::find(_walking.begin(), _walking.end(), real) != _walking.end()) return;
        if (_walking.size() >= MaxDepth) {
            Fault(relative, "folders nested deeper than " + std::to_string(MaxDepth) + " levels");
            return;
        }
        fs::directory_iterator it(onDisk, error);
        if (error) {
            Fault(relative, "cannot read the folder: " + error.message());
            return;
        }
        _walking.push_back(real);
        for (; it != fs::directory_iterator(); it.increment(error)) {
            if (error) {
                Fault(relative, "cannot read the folder: " + error.message());
                break;
            }
            Entry(it->path(), relative / it->path().filename());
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
        std::ifstream in(onDisk, std::ios::binary);
        std::ostringstream bytes;
        if (in.is_open()) bytes << in.rdbuf();
        if (!in.is_open() || in.bad()) {
            Fault(relative, "cannot read the file");
            return;
        }
        _files.Set(relative.generic_string(), std::move(bytes).str());
    }

    void Fault(const fs::path& relative, const std::string& rule) {
        _faults.push_back((relative.empty() ? std::string(".") : relative.generic_string()) + ": " + rule);
    }

    ContentFiles& _files;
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
    Walker(files, files._readFaults, real).Folder(root, fs::path());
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
