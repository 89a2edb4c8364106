/*
 * Keeps one TypeInfo per registered type and finds it by name or by C++ type. The registration
 * templates go through Add, which makes the entry or hands back the existing one for more to be
 * filled in. `_types` owns the entries, while the two maps only point into it, so all three must
 * be changed together. Nothing here locks.
 */
#include "platform/content/TypeRegistry.h"

#include "platform/log/TypeName.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace Platform::Content {

TypeRegistry::TypeRegistry() {
    // Every object has its transform; it is set by position, rotation and scale,
    // never listed, but references may name it.
    TypeInfo& transform = Add("Transform", typeid(Transform), TypeKind::Component);
    // The accessor is called on a const object, yet callers get a mutable component, hence the
    // cast.
    transform.findComponent = [](const GameObject& object) -> Platform::Component* {
        return &const_cast<GameObject&>(object).transform();
    };
}

TypeRegistry& TypeRegistry::Global() {
    static TypeRegistry registry;
    return registry;
}

TypeInfo& TypeRegistry::Add(std::string name, std::type_index type, TypeKind kind) {
    if (name.empty()) throw std::logic_error("a registered type needs a name");
    auto byName = _byName.find(name);
    if (byName != _byName.end()) {
        // A repeat must match in both type and kind; otherwise one entry would be filled in for
        // two different types.
        if (byName->second->type != type || byName->second->kind != kind)
            throw std::logic_error("type name \"" + name + "\" is registered for another type");
        return *byName->second;
    }
    // One type cannot have two names, since lookup by type has a single answer.
    if (_byType.count(type))
        throw std::logic_error("type " + name + " is registered already as \"" + _byType.at(type)->name + "\"");
    // Each entry has its own allocation, so the map pointers and returned references survive
    // growth of the vector.
    _types.push_back(std::make_unique<TypeInfo>(name, type, kind));
    TypeInfo& info = *_types.back();
    _byName.emplace(std::move(name), &info);
    _byType.emplace(type, &info);
    return info;
}

void TypeRegistry::CheckKey(const std::string& key) {
    if (key.empty() || key == "ref" || key == "template" || key == "asset" || key == "component")
        throw std::logic_error("\"" + key + "\" cannot name a resource kind");
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = _byName.find(std::string(name));
    return it != _byName.end() ? it->second : nullptr;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = _byType.find(type);
    return it != _byType.end() ? it->second : nullptr;
}

TypeInfo* TypeRegistry::Find(std::type_index type) {
    auto it = _byType.find(type);
    return it != _byType.end() ? it->second : nullptr;
}

std::string TypeRegistry::DisplayName(std::type_index type) const {
    if (const TypeInfo* info = Find(type)) return info->name;
    if (type == typeid(GameObject)) return "GameObject";
    return DottedTypeName(type);
}

}  // namespace Platform::Content
