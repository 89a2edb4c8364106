#include "platform/content/ContentFiles.h"

#include <fstream>
#include <sstream>

namespace Platform::Content {

ContentFiles ContentFiles::FromDirectory(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    ContentFiles files;
    std::error_code error;
    if (!fs::is_directory(root, error)) {
        files._readFaults.push_back(root.string() + ": content folder not found");
        return files;
    }
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error);
    if (error) {
        files._readFaults.push_back(root.string() + ": cannot read the content folder: " + error.message());
        return files;
    }
    for (; it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (error) {
            files._readFaults.push_back(root.string() + ": cannot read the content folder: " + error.message());
            break;
        }
        const fs::directory_entry& entry = *it;
        if (!entry.is_regular_file(error) || entry.path().extension() != ".json") continue;
        const std::string relative = entry.path().lexically_relative(root).generic_string();
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        if (!in && !in.eof()) {
            files._readFaults.push_back(relative + ": cannot read the file");
            continue;
        }
        files._files[relative] = std::move(bytes).str();
    }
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
