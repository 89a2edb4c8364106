/*
 * Gathers the override, the environment and the password database in one place, then hands them to
 * a separate rule that works from its arguments alone.
 */
#include "platform/store/DataFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>

namespace Platform {
namespace {

constexpr std::string_view FolderName = "zombie-clinic";

std::filesystem::path& Override() {
    static std::filesystem::path folder;
    return folder;
}

// The view borrows the environment's own storage, so use it before the variable changes.
std::string_view EnvOrEmpty(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string_view{} : std::string_view{value};
}

}  // namespace

void SetDataFolderOverride(std::filesystem::path folder) { Override() = std::move(folder); }

std::filesystem::path ResolveDataFolder(const std::filesystem::path& overrideFolder, std::string_view xdgDataHome,
                                        std::string_view home) {
    if (!overrideFolder.empty()) return overrideFolder;
    if (!xdgDataHome.empty()) {
        std::filesystem::path xdg{xdgDataHome};
        // A relative value falls through: "data" with home "/home/u" gives
        // /home/u/.local/share/zombie-clinic.
        if (xdg.is_absolute()) return xdg / FolderName;
    }
    if (!home.empty()) return std::filesystem::path{home} / ".local" / "share" / FolderName;
    return {};
}

std::filesystem::path DataFolder() {
    std::string_view home = EnvOrEmpty("HOME");
    // A HOME that is set but empty lands here too.
    if (home.empty()) {
        // Main thread only, like everything that asks for the folder.
        if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
            // This points into storage a later getpwuid may overwrite, so it is turned into a path
            // before returning.
            home = entry->pw_dir;
        }
    }
    return ResolveDataFolder(Override(), EnvOrEmpty("XDG_DATA_HOME"), home);
}

}  // namespace Platform
