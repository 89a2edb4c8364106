/*
 * Runs a full load in a library that lives only for the call and returns a copy of its faults.
 */
#include "platform/content/CheckContent.h"

#include <optional>

#include "platform/content/ContentLibrary.h"
#include "platform/content/TypeRegistry.h"
#include "platform/scene/Runtime.h"

namespace Platform::Content {

std::vector<std::string> CheckContent(const TypeRegistry& registry, const std::filesystem::path& root) {
    // Declared before the library and so destroyed after it: the library's destructor still finds
    // a Runtime for its templates.
    std::optional<Runtime> runtime;
    if (!Runtime::Exists()) runtime.emplace();
    ContentLibrary library(registry);
    library.Load(root);
    return library.Faults();
}

std::vector<std::string> CheckContent(const std::filesystem::path& root) {
    return CheckContent(TypeRegistry::Global(), root);
}

}  // namespace Platform::Content
