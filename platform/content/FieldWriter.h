#pragma once
// Writes registered values as content JSON through the registry: a struct as an
// object of its registered fields, an enum by its value's name. What references
// and shared values become (a path in a tree, an asset's name, an identity) is
// the deriving writer's choice:
//
//   class Dump final : public FieldWriter {
//       std::string Reference(const Object* target) override { ... }
//       std::string Shared(std::type_index type, const void* value) override { ... }
//   };
//   Dump dump(registry);
//   std::string fields = dump.Fields(*registry.Find<HammerUc>(), &hammer);

#include <string>
#include <typeindex>

#include "platform/content/WriteContext.h"

namespace Platform::Content {

class TypeRegistry;
struct TypeInfo;

class FieldWriter : public WriteContext {
public:
    explicit FieldWriter(const TypeRegistry& registry) : _registry(registry) {}

    // {"field": value, ...}: every registered field of `type`, in registration order,
    // read from `object` (a pointer to that type).
    std::string Fields(const TypeInfo& type, const void* object);

    // Throws std::logic_error for a type the registry does not hold as a struct.
    std::string Struct(std::type_index type, const void* value) override;
    // A value without a name is written as its number.
    std::string Enum(std::type_index type, long long value) override;

protected:
    const TypeRegistry& Registry() const { return _registry; }

private:
    const TypeRegistry& _registry;
};

}  // namespace Platform::Content
