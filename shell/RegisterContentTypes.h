#pragma once

namespace Platform::Content {
class TypeRegistry;
}

namespace Shell {

// The shell's behaviours and assets, by the names content files use.
void RegisterContentTypes(Platform::Content::TypeRegistry& registry);

}  // namespace Shell
