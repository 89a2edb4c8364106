#pragma once
// The registry of every type content files can name: components (behaviours
// and engine components), data assets, nested structs, enums and shared
// resources. Game and engine code register their types once at start-up; the
// loader reads files through it. See TypeBuilder.h for fields and checks, and
// README.md for the file formats.

#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/content/BuildListRule.h"
#include "platform/content/ResourceProvider.h"
#include "platform/content/TypeBuilder.h"
#include "platform/content/TypeInfo.h"
#include "platform/scene/Component.h"
#include "platform/scene/DataAsset.h"

namespace Platform::Content {

class TypeRegistry {
public:
    // Knows Transform (implicit on every object, reachable as a reference target).
    TypeRegistry();
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    // The process-wide registry: the game registers the engine's types
    // (RegisterEngineTypes) and its own here at start-up, and CheckContent(root)
    // reads through it.
    static TypeRegistry& Global();

    // Any component type listed under an object's "behaviours". Registering the
    // same type under the same name again returns it for more fields.
    template <class T>
    TypeBuilder<T> Behaviour(std::string name) {
        static_assert(std::is_base_of_v<Platform::Component, T>, "Behaviour<T> takes component types");
        TypeInfo& info = Add(std::move(name), typeid(T), TypeKind::Component);
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
            info.createComponent = [] {
                auto component = std::make_unique<T>();
                void* object = component.get();
                return std::pair<std::unique_ptr<Platform::Component>, void*>(std::move(component), object);
            };
        }
        info.findComponent = [](const GameObject& object) -> Platform::Component* { return object.GetComponent<T>(); };
        info.size = sizeof(T);
        return TypeBuilder<T>(info);
    }
    // The same, for engine components (reads better at the registration).
    template <class T>
    TypeBuilder<T> Component(std::string name) {
        return Behaviour<T>(std::move(name));
    }

    // A DataAsset subclass, one per file under assets/.
    template <class T>
    TypeBuilder<T> Asset(std::string name) {
        static_assert(std::is_base_of_v<DataAsset, T>, "Asset<T> takes DataAsset subclasses");
        TypeInfo& info = Add(std::move(name), typeid(T), TypeKind::Asset);
        info.createAsset = [] {
            auto asset = std::make_shared<T>();
            void* object = asset.get();
            return std::pair<std::shared_ptr<DataAsset>, void*>(std::move(asset), object);
        };
        return TypeBuilder<T>(info);
    }

    // A value record read from a JSON object of its fields.
    template <class T>
    TypeBuilder<T> Struct(std::string name) {
        static_assert(std::is_default_constructible_v<T>, "Struct<T> takes default-constructible types");
        TypeInfo& info = Add(std::move(name), typeid(T), TypeKind::Struct);
        info.createShared = [](void*& object) {
            auto shared = std::make_shared<T>();
            object = shared.get();
            return std::shared_ptr<void>(std::move(shared));
        };
        return TypeBuilder<T>(info);
    }

    // An enum read by value name: Enum<PrimitiveMesh>("PrimitiveMesh", {{"Cube", PrimitiveMesh::Cube}, ...}).
    template <class E>
    void Enum(std::string name, std::initializer_list<std::pair<const char*, E>> values) {
        static_assert(std::is_enum_v<E>);
        TypeInfo& info = Add(std::move(name), typeid(E), TypeKind::Enum);
        info.enumValues.clear();
        for (const auto& [valueName, value] : values)
            info.enumValues.emplace_back(valueName, static_cast<long long>(value));
    }

    // A shared resource kind: fields of type std::shared_ptr<const T> take
    // {"<key>": "name"}, made from <folder>/name.json by the provider (see Provide).
    template <class T>
    void Resource(std::string name, std::string key, std::string folder) {
        TypeInfo& info = Add(std::move(name), typeid(T), TypeKind::Resource);
        CheckKey(key);
        info.resourceKey = std::move(key);
        info.resourceFolder = std::move(folder);
    }
    // Sets (or replaces) the provider of a resource kind.
    template <class T>
    void Provide(std::shared_ptr<ResourceProvider<T>> provider) {
        TypeInfo* info = Find(typeid(T));
        if (!info || info->kind != TypeKind::Resource)
            throw std::logic_error("Provide: " + DisplayName(typeid(T)) + " is not a registered resource kind");
        info->prepare = [provider](std::span<const ResourceRequest> requests) { provider->Prepare(requests); };
        info->load = [provider = std::move(provider)](const ResourceRequest& request) -> std::shared_ptr<const void> {
            return provider->Load(request);
        };
    }

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    TypeInfo* Find(std::type_index type);
    template <class T>
    const TypeInfo* Find() const {
        return Find(typeid(T));
    }
    // Every registered type, in registration order.
    const std::vector<std::unique_ptr<TypeInfo>>& Types() const { return _types; }

    // The registered name of a type, else a readable C++ name ("Platform.Collider").
    std::string DisplayName(std::type_index type) const;

    // The game's rule for its build list (see BuildListRule.h); without one the
    // list only has to be well formed and not empty.
    void SetBuildListRule(BuildListRule rule) { _buildListRule = std::move(rule); }
    const BuildListRule* GetBuildListRule() const { return _buildListRule.checkScene ? &_buildListRule : nullptr; }

private:
    TypeInfo& Add(std::string name, std::type_index type, TypeKind kind);
    static void CheckKey(const std::string& key);

    std::vector<std::unique_ptr<TypeInfo>> _types;
    std::unordered_map<std::string, TypeInfo*> _byName;
    std::unordered_map<std::type_index, TypeInfo*> _byType;
    BuildListRule _buildListRule;
};

}  // namespace Platform::Content
