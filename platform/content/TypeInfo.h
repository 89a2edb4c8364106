#pragma once
// What the registry knows about one registered type: its name, kind, fields and
// checks, as type-erased functions. Filled by TypeBuilder; read by the loader.

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace Platform {
class Component;
class DataAsset;
class GameObject;
class Object;
}  // namespace Platform

namespace Platform::Content {

class CheckContext;
class Node;
class ReadContext;
class WriteContext;
struct ResourceRequest;

// The form of a field's values, as its codec reads them: enough for a tool to make
// up a value of any registered type, or to walk one.
struct ValueShape {
    enum class Kind {
        Bool,
        Integer,
        Number,
        String,
        Enum,       // `type`: the registered enum
        Vector2,    // [x, y]
        Vector3,    // [x, y, z] (or a colour)
        Vector4,    // [x, y, z, w] (or a colour)
        Rotation,   // Euler degrees [x, y, z]
        List,       // `element`: the entries
        Optional,   // `element`: the value when there is one
        Map,        // `element`: the values, by string key
        Struct,     // `type`: the registered struct, held by value
        Reference,  // `type`: the target's type; `accepts` tells which objects may be the target
        Shared,     // `type`: a registered asset, resource or struct, held by shared pointer
    };

    Kind kind = Kind::Struct;
    std::type_index type{typeid(void)};
    const ValueShape* element = nullptr;
    bool (*accepts)(const Object& target) = nullptr;
};

enum class TypeKind {
    Component,  // behaviours and engine components, listed under an object's "behaviours"
    Asset,      // DataAsset subclasses, one per file under assets/
    Struct,     // value records nested in fields (optionally shared files, see SharedFrom)
    Enum,       // enums read by value name
    Resource,   // shared resources made by a ResourceProvider (sounds, pictures)
};

struct FieldInfo {
    std::string name;
    bool required = false;  // the key must be present (and not null)
    // Reads the JSON value into the field of `object` (a pointer to the registered type).
    std::function<void(void* object, const Node& node, ReadContext& context)> read;
    // For limit checks that name other fields: the value of an integer or enum
    // field, the entry count of a container field; empty for other fields.
    std::function<long long(const void* object)> integer;
    std::function<std::size_t(const void* object)> count;
    // For tools that follow fields by name (the script runner's "@:Type.field"):
    // the object a reference field points at (null when none), and the value of a
    // member of class type with its type (a struct the registry may know).
    std::function<Object*(const void* object)> reference;
    std::function<const void*(const void* object)> member;
    std::type_index memberType{typeid(void)};
    // The field's value as content JSON, read from `object` (see WriteContext), and
    // the form of its values.
    std::function<std::string(const void* object, WriteContext& context)> write;
    const ValueShape* shape = nullptr;
};

struct TypeInfo {
    TypeInfo(std::string typeName, std::type_index typeIndex, TypeKind typeKind)
        : name(std::move(typeName)), type(typeIndex), kind(typeKind) {}

    std::string name;  // "Teeth.SceneComponents.HammerUc"
    std::type_index type;
    TypeKind kind;
    std::vector<FieldInfo> fields;

    const FieldInfo* FindField(std::string_view fieldName) const {
        for (const FieldInfo& field : fields)
            if (field.name == fieldName) return &field;
        return nullptr;
    }

    // Component types. `create` is empty for types that cannot be listed (Transform).
    std::function<std::pair<std::unique_ptr<Component>, void*>()> createComponent;
    std::function<Component*(const GameObject&)> findComponent;  // the first one on the object
    std::size_t size = 0;                                        // sizeof the component type

    // Asset types.
    std::function<std::pair<std::shared_ptr<DataAsset>, void*>()> createAsset;

    // Struct types shared through files ({"material": "skin"} -> materials/skin.json).
    std::string sharedKey;
    std::string sharedFolder;
    std::function<std::shared_ptr<void>(void*& object)> createShared;

    // Hooks run after the fields were read (may change the value: compile, defaults)
    // and checks run once every reference of the load is resolved.
    std::vector<std::function<void(void* object, CheckContext& context)>> afterRead;
    std::vector<std::function<void(const void* object, CheckContext& context)>> checks;

    // Enum types: value names and their values.
    std::vector<std::pair<std::string, long long>> enumValues;

    // Resource types: the key in a field ({"sound": "teeth/hammer"}), the folder of
    // the recipe files, and the provider (set later with TypeRegistry::Provide).
    std::string resourceKey;
    std::string resourceFolder;
    std::function<std::shared_ptr<const void>(const ResourceRequest& request)> load;
    std::function<void(std::span<const ResourceRequest> requests)> prepare;  // optional: see ResourceProvider
};

}  // namespace Platform::Content
