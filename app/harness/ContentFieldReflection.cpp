/*
 * Turns a live component and a dotted field name into the object that field points to, through the
 * accessors its type was registered with. Path and listing queries first find the registered type
 * and the component's full address, then walk one path or collect the reference fields
 * recursively. Type and address must change together, because the accessors take an untyped
 * pointer and rely on it being the matching object.
 */
#include "app/harness/ContentFieldReflection.h"

#include <typeindex>

#include "platform/content/TypeInfo.h"
#include "platform/content/TypeRegistry.h"
#include "platform/scene/Component.h"

namespace App::Harness {
namespace {

using Platform::Content::FieldInfo;
using Platform::Content::TypeInfo;
using Platform::Content::TypeRegistry;

Platform::Object* ReferenceOf(const FieldInfo& field, const void* object) {
    return field.reference ? field.reference(object) : nullptr;
}

// The struct a field holds and its registered type, or null.
const TypeInfo* MemberOf(const TypeRegistry& registry, const FieldInfo& field, const void* object,
                         const void*& member) {
    // Null covers a field that is no struct, a struct of unregistered type and an accessor that
    // yields null; callers treat all three as nothing to descend into.
    if (!field.member) return nullptr;
    const TypeInfo* type = registry.Find(field.memberType);
    if (!type || type->kind != Platform::Content::TypeKind::Struct) return nullptr;
    member = field.member(object);
    return member ? type : nullptr;
}

// Walks "a.b.c" through struct fields to the last field; null when a step is missing.
const FieldInfo* Walk(const TypeRegistry& registry, const TypeInfo* type, const void*& object, std::string_view path) {
    // For "furnitureUpgrade.button" the first turn finds the dot at 16, steps into the struct and
    // drops 17 characters; the second sees "button" with no dot and returns that field, with
    // `object` now pointing at the struct that holds it.
    while (type) {
        const std::size_t dot = path.find('.');
        const FieldInfo* field = type->FindField(path.substr(0, dot));
        if (!field || dot == std::string_view::npos) return field;
        const void* member = nullptr;
        type = MemberOf(registry, *field, object, member);
        object = member;
        path.remove_prefix(dot + 1);
    }
    return nullptr;
}

// Depth starts at 0 and structs are entered up to depth 4, so "a.b.c.d.ref" is still listed but
// nothing nested deeper. Walk has no such limit.
void Collect(const TypeRegistry& registry, const TypeInfo& type, const void* object, const std::string& prefix,
             std::vector<FieldReference>& out, int depth) {
    for (const FieldInfo& field : type.fields) {
        if (field.reference) {
            out.push_back({prefix + field.name, ReferenceOf(field, object)});
            continue;
        }
        const void* member = nullptr;
        // Nested structs, a few levels deep (a struct never holds itself by value).
        if (depth < 4)
            if (const TypeInfo* nested = MemberOf(registry, field, object, member))
                Collect(registry, *nested, member, prefix + field.name + ".", out, depth + 1);
    }
}

}  // namespace

ContentFieldReflection::ContentFieldReflection(const TypeRegistry* registry)
    : _registry(registry ? registry : &TypeRegistry::Global()) {}

const TypeInfo* ContentFieldReflection::TypeOf(const Platform::Component& component, const void*& object) const {
    // Registered by its dynamic type, so the most-derived object is the registered type's.
    const TypeInfo* type = _registry->Find(std::type_index(typeid(component)));
    if (!type || type->kind != Platform::Content::TypeKind::Component) return nullptr;
    // A cast to void yields the address of the complete object, which can differ from that of its
    // Component base under multiple inheritance.
    object = dynamic_cast<const void*>(&component);
    return type;
}

std::string_view ContentFieldReflection::RegisteredName(const Platform::Component& component) const {
    const TypeInfo* type = _registry->Find(std::type_index(typeid(component)));
    return type ? std::string_view(type->name) : std::string_view();
}

bool ContentFieldReflection::HasReference(const Platform::Component& component, std::string_view path) const {
    const void* object = nullptr;
    // Walk takes `object` by reference, so it sees the address TypeOf stored whichever argument is
    // evaluated first.
    const FieldInfo* field = Walk(*_registry, TypeOf(component, object), object, path);
    return field && field->reference;
}

Platform::Object* ContentFieldReflection::Reference(const Platform::Component& component, std::string_view path) const {
    const void* object = nullptr;
    const FieldInfo* field = Walk(*_registry, TypeOf(component, object), object, path);
    return field ? ReferenceOf(*field, object) : nullptr;
}

void ContentFieldReflection::References(const Platform::Component& component, std::vector<FieldReference>& out) const {
    const void* object = nullptr;
    if (const TypeInfo* type = TypeOf(component, object)) Collect(*_registry, *type, object, "", out, 0);
}

}  // namespace App::Harness
