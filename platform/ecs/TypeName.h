#pragma once
// Readable names of C++ types, for log lines and for the world's list of kinds.

#include <string>
#include <typeinfo>

namespace Platform::Ecs::detail {

// "Teeth::Systems::HammerSystem" rather than the mangled name. Allocates: call
// it when a pool or system is set up, or on an error path, not every frame.
std::string TypeName(const std::type_info& type);

}  // namespace Platform::Ecs::detail
