#pragma once
// `zombie-clinic --check-content`: loads the content folder as the game would,
// with every check, and returns the faults (empty when it is clean). Uses the
// current Runtime, or a private one when there is none.

#include <filesystem>
#include <string>
#include <vector>

namespace Platform::Content {

class TypeRegistry;

std::vector<std::string> CheckContent(const TypeRegistry& registry, const std::filesystem::path& root);
// Through TypeRegistry::Global(), where the game registers its types.
std::vector<std::string> CheckContent(const std::filesystem::path& root);

}  // namespace Platform::Content
