/*
 * Walks two JSON trees in step and gathers a line for each mismatch instead of stopping at the
 * first; a separate helper splits the replay command found in a recording's text into arguments.
 * SnapshotDifferences starts the recursion with an empty path and list, and CompareSnapshots
 * appends to that one list at every depth.
 */
#pragma once
// Two snapshots compared field by field: numbers within float rounding (a pose
// read back through a replay may differ in the last bits), everything else
// equal. Returns the paths that differ, each with both values.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace TestSupport {

inline void CompareSnapshots(const nlohmann::json& a, const nlohmann::json& b, const std::string& path,
                             std::vector<std::string>& differences) {
    // Comes before the type check because the JSON library gives integers and floats different
    // types: 1 and 1.0 have to match.
    if (a.is_number() && b.is_number()) {
        const double x = a.get<double>(), y = b.get<double>();
        // Absolute up to magnitude 1, relative above it: 1000 and 1000.05 differ by 0.05, within
        // about 0.1, and pass.
        if (std::abs(x - y) > 1e-4 * std::max({1.0, std::abs(x), std::abs(y)}))
            differences.push_back(path + ": " + a.dump() + " vs " + b.dump());
        return;
    }
    if (a.type() != b.type()) {
        differences.push_back(path + ": " + a.dump() + " vs " + b.dump());
        return;
    }
    if (a.is_object()) {
        for (const auto& [key, value] : a.items()) {
            if (!b.contains(key)) differences.push_back(path + "/" + key + ": missing in the second");
            else CompareSnapshots(value, b[key], path + "/" + key, differences);
        }
        // Shared keys were compared above, so only keys missing from the first are left.
        for (const auto& [key, value] : b.items())
            if (!a.contains(key)) differences.push_back(path + "/" + key + ": missing in the first");
    } else if (a.is_array()) {
        if (a.size() != b.size()) {
            differences.push_back(path + ": " + std::to_string(a.size()) + " vs " + std::to_string(b.size()) +
                                  " entries");
            return;
        }
        for (std::size_t i = 0; i < a.size(); ++i)
            CompareSnapshots(a[i], b[i], path + "/" + std::to_string(i), differences);
    } else if (a != b) {
        differences.push_back(path + ": " + a.dump() + " vs " + b.dump());
    }
}

inline std::vector<std::string> SnapshotDifferences(const nlohmann::json& a, const nlohmann::json& b) {
    std::vector<std::string> differences;
    CompareSnapshots(a, b, "", differences);
    return differences;
}

// The replay command a recording's header names, as arguments after the program.
inline std::vector<std::string> ReplayArguments(const std::string& recording) {
    const std::string marker = "# replay: zombie-clinic ";
    const std::size_t at = recording.find(marker);
    std::vector<std::string> args;
    if (at == std::string::npos) return args;
    // Without a newline this is npos, and substr cuts the oversized length to the rest of the
    // text.
    const std::size_t end = recording.find('\n', at);
    std::string line = recording.substr(at + marker.size(), end - at - marker.size());
    std::size_t from = 0;
    while (from < line.size()) {
        const std::size_t space = line.find(' ', from);
        const std::size_t stop = space == std::string::npos ? line.size() : space;
        // Repeated spaces give an empty piece, which is skipped. Quotes have no special meaning.
        if (stop > from) args.push_back(line.substr(from, stop - from));
        from = stop + 1;
    }
    return args;
}

}  // namespace TestSupport
