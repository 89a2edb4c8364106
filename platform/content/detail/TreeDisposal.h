#pragma once
// Parsed trees and file text that a library is done with, freed on a thread of
// their own: a few megabytes of small JSON nodes take milliseconds to free, at
// the end of a load and again when the library goes, and nothing waits for
// them. Only plain data is handed over (nothing that refers to objects,
// resources or the runtime), so the thread touches nothing else. One batch is
// freed at a time; the last is waited for when the process ends.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Platform::Content::detail {

// Takes the trees and texts and frees them in the background (or here, when no
// thread can be started).
void FreeInBackground(std::vector<nlohmann::json> trees, std::vector<std::string> texts = {});

}  // namespace Platform::Content::detail
