#pragma once
// Readable names of C++ types, for log lines, messages and object names. Both
// allocate: call them when something is set up, or on an error path, not every
// frame.

#include <string>
#include <typeindex>

namespace Platform {

// "Teeth::Systems::HammerSystem" rather than the mangled name.
std::string QualifiedTypeName(std::type_index type);

// "Teeth.Systems.HammerSystem": the qualified name with "::" written as ".", the
// form content files and scripts name types by.
std::string DottedTypeName(std::type_index type);

}  // namespace Platform
