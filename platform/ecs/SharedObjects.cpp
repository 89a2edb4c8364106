#include "platform/ecs/SharedObjects.h"

#include "platform/ecs/TypeName.h"

namespace Platform::Ecs {

void SharedObjects::ThrowMissing(const std::type_info& type) {
    throw std::logic_error("ecs: no " + detail::TypeName(type) + " was handed to the systems");
}

}  // namespace Platform::Ecs
