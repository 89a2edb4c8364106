#pragma once
// The files of one content folder, by path relative to the folder
// ("scenes/teeth.json" -> bytes). Read from disk, or assembled in memory by
// tests and the fuzz target.

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Platform::Content {

class ContentFiles {
public:
    ContentFiles() = default;
    // Every .json file below `root`. A missing or unreadable folder or file is
    // remembered as a fault for the load, named by its own path: a link that
    // leads nowhere or round in a loop, a FIFO or device named .json, and a link
    // that leads out of the content folder (never followed). Links that stay
    // inside the folder are followed.
    static ContentFiles FromDirectory(const std::filesystem::path& root);

    void Set(std::string path, std::string bytes) { _files[std::move(path)] = std::move(bytes); }
    void Remove(std::string_view path);
    // nullptr when there is no such file.
    const std::string* Find(std::string_view path) const;
    const std::map<std::string, std::string, std::less<>>& Files() const { return _files; }
    // Problems met while reading the folder, as complete fault messages.
    const std::vector<std::string>& ReadFaults() const { return _readFaults; }

private:
    std::map<std::string, std::string, std::less<>> _files;
    std::vector<std::string> _readFaults;
};

}  // namespace Platform::Content
