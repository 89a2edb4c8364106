/*
 * Builds and throws the error for a failed Require, outside the header's templates.
 */
#include "platform/ecs/SharedObjects.h"

#include "platform/log/TypeName.h"

namespace Platform::Ecs {

void SharedObjects::ThrowMissing(const std::type_info& type) {
    throw std::logic_error("ecs: no " + QualifiedTypeName(type) + " was handed to the systems");
}

}  // namespace Platform::Ecs
