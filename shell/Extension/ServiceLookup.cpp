#include "shell/Extension/ServiceLookup.h"

#include "platform/log/TypeName.h"

namespace Extension::ServiceLookup {

// Dotted like Component::TypeName(): SceneComponents::LevelManager -> SceneComponents.LevelManager
std::string ServiceObjectName(const std::type_info& type) { return "SINGLETON " + Platform::DottedTypeName(type); }

}  // namespace Extension::ServiceLookup
