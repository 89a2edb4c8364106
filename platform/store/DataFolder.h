#pragma once
// Where the game keeps what outlives it (the store file).
//
// Resolution order: the --data-dir override, else $XDG_DATA_HOME/zombie-clinic
// (only when absolute, as the XDG rules ask), else ~/.local/share/zombie-clinic,
// with ~ from $HOME or, when that is unset, the password database. The folder
// is not created here: PersistentStore creates it when it opens.

#include <filesystem>
#include <string_view>

namespace Platform {

// Set from --data-dir; an empty path clears the override.
void SetDataFolderOverride(std::filesystem::path folder);

// The data folder for this process's environment; empty when no home is known.
std::filesystem::path DataFolder();

// The rule itself, given the override and the two variables ("" when unset).
std::filesystem::path ResolveDataFolder(const std::filesystem::path& overrideFolder, std::string_view xdgDataHome,
                                        std::string_view home);

}  // namespace Platform
