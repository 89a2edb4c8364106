/*
 * Demangles a type's name, falling back to the raw one.
 */
#include "platform/ecs/TypeName.h"

#include <cxxabi.h>
#include <cstdlib>
#include <memory>

namespace Platform::Ecs::detail {

std::string TypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, so free must release it, after the return has
    // copied the text.
    std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                          &std::free);
    if (status == 0 && demangled) return demangled.get();
    return type.name();
}

}  // namespace Platform::Ecs::detail
