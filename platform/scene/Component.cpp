/*
 * Defines the two Component members that need the full GameObject type or run-time type
 * information.
 */
#include "platform/scene/Component.h"

#include <typeinfo>

#include "platform/log/TypeName.h"
#include "platform/scene/GameObject.h"

namespace Platform {

Transform& Component::transform() const { return _gameObject->transform(); }

std::string Component::TypeName() const { return DottedTypeName(typeid(*this)); }

}  // namespace Platform
