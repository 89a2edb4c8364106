/*
 * Demangles type names through the C++ ABI library, with the raw name as the fallback; the dotted
 * form is rewritten from that result.
 */
#include "platform/log/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Platform {

std::string QualifiedTypeName(std::type_index type) {
    int status = 0;
    // The demangler returns a malloc'ed buffer, so it must be released with free, not delete.
    std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                          &std::free);
    if (status == 0 && demangled) return demangled.get();
    return type.name();
}

std::string DottedTypeName(std::type_index type) {
    const std::string name = QualifiedTypeName(type);
    std::string dotted;
    dotted.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Template arguments change too: a::b<c::d> becomes a.b<c.d>.
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            dotted += '.';
            ++i;
        } else {
            dotted += name[i];
        }
    }
    return dotted;
}

}  // namespace Platform
