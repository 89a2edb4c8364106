#pragma once
// FieldReflection over the content registry: a behaviour's fields are the ones
// its type registered for content files, read from the live behaviour through
// the registry's read accessors (FieldInfo::reference for Ref fields,
// FieldInfo::member for struct fields, which "furnitureUpgrade.button" walks).

#include "app/harness/FieldReflection.h"

namespace Platform::Content {
class TypeRegistry;
struct TypeInfo;
}  // namespace Platform::Content

namespace App::Harness {

class ContentFieldReflection final : public FieldReflection {
public:
    // The process-wide registry when none is given.
    explicit ContentFieldReflection(const Platform::Content::TypeRegistry* registry = nullptr);

    std::string_view RegisteredName(const Platform::Component& component) const override;
    bool HasReference(const Platform::Component& component, std::string_view path) const override;
    Platform::Object* Reference(const Platform::Component& component, std::string_view path) const override;
    void References(const Platform::Component& component, std::vector<FieldReference>& out) const override;

private:
    // The registered type of the component and the component as that type.
    const Platform::Content::TypeInfo* TypeOf(const Platform::Component& component, const void*& object) const;

    const Platform::Content::TypeRegistry* _registry;
};

}  // namespace App::Harness
