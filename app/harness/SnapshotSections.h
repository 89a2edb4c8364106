#pragma once
// Game-specific parts of a snapshot, supplied by whoever knows them: the game
// shell fills "level" and "roster" (ShellSnapshotSections), so the harness
// itself does not depend on the shell. A section nobody supplies is null.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace App::Harness {

using Json = nlohmann::ordered_json;
// Returns the section's value; null when there is nothing to report (no level manager yet).
using SnapshotSection = std::function<Json()>;

class SnapshotSections {
public:
    // Replaces a section of that name.
    static void Set(std::string name, SnapshotSection section);
    static void Remove(std::string_view name);
    // Null when nobody supplies it, or the supplier threw (the error is logged).
    static Json Read(std::string_view name);
    static bool Has(std::string_view name);

private:
    static std::vector<std::pair<std::string, SnapshotSection>>& Table();
};

}  // namespace App::Harness
