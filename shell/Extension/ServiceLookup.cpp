#include "shell/Extension/ServiceLookup.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Extension::ServiceLookup {

std::string ServiceObjectName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                          &std::free);
    const std::string full = status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
    // Dotted like Component::TypeName(): SceneComponents::LevelManager -> SceneComponents.LevelManager
    std::string name = "SINGLETON ";
    name.reserve(name.size() + full.size());
    for (std::size_t i = 0; i < full.size(); ++i) {
        if (full[i] == ':' && i + 1 < full.size() && full[i + 1] == ':') {
            name += '.';
            ++i;
        } else {
            name += full[i];
        }
    }
    return name;
}

}  // namespace Extension::ServiceLookup
