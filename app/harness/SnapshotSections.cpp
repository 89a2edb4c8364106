/*
 * Keeps a process-wide list of named callbacks that supply parts of a snapshot. Set and Remove
 * edit the list, and Read runs the callback of a name at the time of the call. Lookups are linear,
 * and Set keeps names unique, so the first match is the one that counts.
 */
#include "app/harness/SnapshotSections.h"

#include <exception>

#include "platform/log/Log.h"

namespace App::Harness {

std::vector<std::pair<std::string, SnapshotSection>>& SnapshotSections::Table() {
    // Built on first use, so a section can be registered during static initialisation too.
    static std::vector<std::pair<std::string, SnapshotSection>> table;
    return table;
}

void SnapshotSections::Set(std::string name, SnapshotSection section) {
    for (auto& entry : Table()) {
        if (entry.first == name) {
            entry.second = std::move(section);
            return;
        }
    }
    Table().emplace_back(std::move(name), std::move(section));
}

void SnapshotSections::Remove(std::string_view name) {
    auto& table = Table();
    for (auto it = table.begin(); it != table.end(); ++it) {
        if (it->first == name) {
            table.erase(it);
            return;
        }
    }
}

bool SnapshotSections::Has(std::string_view name) {
    for (const auto& entry : Table())
        if (entry.first == name && entry.second) return true;
    return false;
}

Json SnapshotSections::Read(std::string_view name) {
    for (const auto& entry : Table()) {
        if (entry.first != name || !entry.second) continue;
        try {
            return entry.second();
        } catch (const std::exception& e) {
            // A failing section costs its own value: it is logged and read as null, and the
            // snapshot goes on.
            Platform::Log::Error("snapshot section \"" + entry.first + "\" failed: " + e.what());
        }
        return nullptr;
    }
    return nullptr;
}

}  // namespace App::Harness
