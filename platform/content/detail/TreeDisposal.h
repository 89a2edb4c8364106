#pragma once
// Parsed trees and file text that a library is done with at the end of a load,
// freed on a thread of their own: a few megabytes of small JSON nodes take
// milliseconds to free, and nothing waits for them. Only plain data is handed
// over (nothing that refers to objects, resources or the runtime), so the
// thread touches nothing else, and it frees without allocating (steady frames
// may run beside it). One batch is freed at a time; the last is waited
// for when the process ends. (A library's scene trees are freed in place when it
// goes: at the end of a run the teardown keeps both cores busy, and handing them
// over measured no faster.)

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Platform::Content::detail {

// Takes the trees and texts and frees them in the background (or here, when no
// thread can be started).
void FreeInBackground(std::vector<nlohmann::json> trees, std::vector<std::string> texts = {});
// Waits until what was handed over is freed (tests).
void WaitForBackgroundFrees();

}  // namespace Platform::Content::detail
