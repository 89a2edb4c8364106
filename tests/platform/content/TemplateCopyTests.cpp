// Instantiating a template copies every registered field of every component type
// the game registers, and references that point inside the template point inside
// the copy. The values are made up from the registry's field shapes, so a type is
// covered from the day it is registered.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/RegisterGame.h"
#include "platform/content/ContentFiles.h"
#include "platform/content/ContentLibrary.h"
#include "platform/content/FieldWriter.h"
#include "platform/content/TypeRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"

namespace TemplateCopyTest {
namespace {

using namespace Platform;
using namespace Platform::Content;
using Json = nlohmann::json;

constexpr const char* RootName = "Copied";
constexpr int MaxStructDepth = 6;  // deeper structs are left at their defaults

// Two made-up values for every field: a default can equal at most one of them.
enum class Variant { First, Second };

const void* ObjectOf(const Component& component) { return dynamic_cast<const void*>(&component); }

// One of each kind of object a reference can point at: a game object, its
// transform, and a fresh component of every registered component type.
class Probes {
public:
    explicit Probes(const TypeRegistry& registry) : _object(GameObject::Create("probe", TemplateScene())) {
        for (const auto& type : registry.Types())
            if (type->kind == TypeKind::Component && type->createComponent)
                _components.emplace_back(type.get(), type->createComponent().first);
    }
    ~Probes() { GameObject::Destroy(_object); }

    // What a target of `shape` must carry: nothing (an object or its transform will
    // do), or the first registered component type it accepts; false when none.
    bool Carrier(const ValueShape& shape, const TypeInfo*& carrier) const {
        carrier = nullptr;
        if (shape.accepts(_object) || shape.accepts(_object.transform())) return true;
        for (const auto& [type, component] : _components)
            if (shape.accepts(*component)) {
                carrier = type;
                return true;
            }
        return false;
    }

private:
    static Scene* TemplateScene() { return &Runtime::Current().Scenes().TemplateScene(); }

    GameObject& _object;
    std::vector<std::pair<const TypeInfo*, std::unique_ptr<Component>>> _components;
};

// The content to load: one template per component type, holding the component
// with every field set and child objects for its references to point at, plus
// bare assets and the shipped shared files (sounds, pictures, materials, ...)
// for its shared values.
class MadeUpContent {
public:
    MadeUpContent(const TypeRegistry& registry, const Probes& probes, const ContentFiles& shipped, Variant variant)
        : _registry(registry), _probes(probes), _shipped(shipped), _first(variant == Variant::First) {
        files.Set("build.json", R"({"scenes": []})");
        for (const auto& type : registry.Types()) {
            if (type->kind == TypeKind::Resource) CopyShipped(type->resourceFolder);
            if (type->kind == TypeKind::Struct && !type->sharedFolder.empty()) CopyShipped(type->sharedFolder);
        }
        for (const auto& type : registry.Types())
            if (type->kind == TypeKind::Component && type->createComponent) AddTemplate(*type);
    }

    ContentFiles files;
    std::vector<std::pair<const TypeInfo*, std::string>> templates;  // each component type and its template

private:
    void AddTemplate(const TypeInfo& type) {
        _targets = Json::array();
        Json component = StructValue(type, 0);
        component["type"] = type.name;
        const Json root = {{"name", RootName}, {"behaviours", Json::array({component})}, {"children", _targets}};
        const std::string name = "copies/" + std::to_string(templates.size());
        files.Set("templates/" + name + ".json", root.dump(2));
        templates.emplace_back(&type, name);
    }

    Json StructValue(const TypeInfo& type, int depth) {
        Json object = Json::object();
        if (depth > MaxStructDepth) return object;
        for (const FieldInfo& field : type.fields) {
            if (!field.shape) {
                ADD_FAILURE() << type.name << "." << field.name << " has no value shape";
                continue;
            }
            object[field.name] = Value(*field.shape, depth);
        }
        return object;
    }

    Json Value(const ValueShape& shape, int depth) {
        using Kind = ValueShape::Kind;
        switch (shape.kind) {
            case Kind::Bool: return _first;
            case Kind::Integer: return _first ? 2 : 1;
            case Kind::Number: return _first ? 0.25 : 0.75;
            case Kind::String: return _first ? "copied" : "copied again";
            case Kind::Enum: return EnumValue(shape);
            case Kind::Vector2: return _first ? Json{0.25, 0.5} : Json{0.75, 0.5};
            case Kind::Vector3: return _first ? Json{0.25, 0.5, 0.75} : Json{0.75, 0.5, 0.25};
            case Kind::Vector4: return _first ? Json{0.25, 0.5, 0.75, 0.5} : Json{0.75, 0.5, 0.25, 1.0};
            case Kind::Rotation: return _first ? Json{10.0, 20.0, 30.0} : Json{30.0, 20.0, 10.0};
            case Kind::List: {
                Json list = Json::array({Value(*shape.element, depth)});
                if (!_first) list.push_back(Value(*shape.element, depth));
                return list;
            }
            case Kind::Optional: return Value(*shape.element, depth);
            case Kind::Map: return {{_first ? "a" : "b", Value(*shape.element, depth)}};
            case Kind::Struct: {
                const TypeInfo* type = _registry.Find(shape.type);
                if (type && type->kind == TypeKind::Struct) return StructValue(*type, depth + 1);
                ADD_FAILURE() << _registry.DisplayName(shape.type) << " is held by value but not a registered struct";
                return nullptr;
            }
            case Kind::Reference: return Target(shape);
            case Kind::Shared: return SharedValue(shape, depth);
        }
        return nullptr;
    }

    Json EnumValue(const ValueShape& shape) {
        const TypeInfo* type = _registry.Find(shape.type);
        if (!type || type->enumValues.size() < 2) {
            ADD_FAILURE() << _registry.DisplayName(shape.type) << " needs two registered values to vary";
            return nullptr;
        }
        return _first ? type->enumValues.back().first : type->enumValues.front().first;
    }

    // A child of the template's root that the reference can point at.
    Json Target(const ValueShape& shape) {
        const TypeInfo* carrier = nullptr;
        if (!_probes.Carrier(shape, carrier)) {
            ADD_FAILURE() << "no registered component can be the target of a reference to "
                          << _registry.DisplayName(shape.type);
            return nullptr;
        }
        const std::string name = "Target" + std::to_string(_targets.size());
        Json child = {{"name", name}};
        if (carrier) child["behaviours"] = Json::array({{{"type", carrier->name}}});
        _targets.push_back(child);
        return {{"ref", std::string(RootName) + "/" + name}};
    }

    Json SharedValue(const ValueShape& shape, int depth) {
        const TypeInfo* type = _registry.Find(shape.type);
        if (!type) {
            ADD_FAILURE() << _registry.DisplayName(shape.type) << " is shared but not registered";
            return nullptr;
        }
        switch (type->kind) {
            case TypeKind::Asset: {
                // The copy shares the asset: any asset of the type tells whether it did.
                const std::string name = "copies/" + type->name;
                files.Set("assets/" + name + ".json", Json{{"type", type->name}, {"fields", Json::object()}}.dump());
                return {{"asset", name}};
            }
            case TypeKind::Resource: return {{type->resourceKey, FirstShipped(type->resourceFolder)}};
            case TypeKind::Struct:
                if (!type->sharedKey.empty()) return {{type->sharedKey, FirstShipped(type->sharedFolder)}};
                return StructValue(*type, depth + 1);
            default: ADD_FAILURE() << type->name << " cannot be shared"; return nullptr;
        }
    }

    void CopyShipped(const std::string& folder) {
        for (const auto& [path, bytes] : _shipped.Files())
            if (path.starts_with(folder + "/")) files.Set(path, bytes);
    }

    std::string FirstShipped(const std::string& folder) {
        for (const auto& [path, bytes] : _shipped.Files())
            if (path.starts_with(folder + "/") && path.ends_with(".json"))
                return path.substr(folder.size() + 1, path.size() - folder.size() - 6);
        ADD_FAILURE() << "the shipped content has no file in " << folder << "/";
        return {};
    }

    const TypeRegistry& _registry;
    const Probes& _probes;
    const ContentFiles& _shipped;
    const bool _first;
    Json _targets;
};

// Writes fields with references as paths inside the tree of `root` ("Copied/Target0",
// "Copied/Target1#2" for the third component there), so that the same value in a
// template and in its copy reads the same; a reference out of the tree reads as
// "outside". Shared values read as their address: a copy shares them.
class TreeWriter final : public FieldWriter {
public:
    TreeWriter(const TypeRegistry& registry, const GameObject* root) : FieldWriter(registry), _root(root) {}

    std::string Reference(const Object* target) override {
        if (!target) return "null";
        const GameObject* object = dynamic_cast<const GameObject*>(target);
        std::string suffix;
        if (const auto* component = dynamic_cast<const Component*>(target)) {
            if (!component->HasGameObject()) return "\"a component on no object\"";
            object = &component->gameObject();
            const auto& components = object->Components();
            for (std::size_t i = 0; i < components.size(); ++i)
                if (components[i].get() == component) suffix = "#" + std::to_string(i);
        }
        if (!object) return "\"not an object\"";
        std::string path;
        for (const Transform* t = &object->transform(); t; t = t->Parent()) {
            path = path.empty() ? t->gameObject().name() : t->gameObject().name() + "/" + path;
            if (&t->gameObject() == _root) return Json(path + suffix).dump();
        }
        return "\"outside: " + path + suffix + "\"";
    }

    std::string Shared(std::type_index, const void* value) override {
        return value ? Json("shared " + std::to_string(reinterpret_cast<std::uintptr_t>(value))).dump() : "null";
    }

private:
    const GameObject* _root;
};

// Names, tags and active flags of a tree, depth first.
std::string Outline(const GameObject& object) {
    std::string text = object.name() + "(" + object.tag() + (object.ActiveSelf() ? "" : ", inactive");
    for (int i = 0; i < object.transform().ChildCount(); ++i)
        text += " " + Outline(object.transform().GetChild(i).gameObject());
    return text + ")";
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

class TemplateCopies : public ::testing::Test {
protected:
    static void SetUpTestSuite() { App::RegisterGameTypes(); }

    Runtime runtime;
    const TypeRegistry& registry = TypeRegistry::Global();
};

TEST_F(TemplateCopies, EveryRegisteredFieldOfEveryComponentTypeIsCopiedWithItsReferencesInTheCopy) {
    const ContentFiles shipped = ContentFiles::FromDirectory(ZC_SHIPPED_CONTENT);
    ASSERT_TRUE(shipped.ReadFaults().empty()) << Joined(shipped.ReadFaults());
    const Probes probes(registry);
    GameObject& holder = GameObject::Create("copies", &runtime.Scenes().TemplateScene());
    // "Type.field" -> whether a made-up value differed from the type's default, so
    // that dropping it from a copy would show.
    std::map<std::string, bool> varied;
    for (const Variant variant : {Variant::First, Variant::Second}) {
        const MadeUpContent made(registry, probes, shipped, variant);
        ContentLibrary library(registry);
        ASSERT_TRUE(library.Load(made.files, LoadRules::Lenient)) << Joined(library.Faults());
        ASSERT_FALSE(made.templates.empty());
        RecordProperty("componentTypes", static_cast<int>(made.templates.size()));
        for (const auto& [type, name] : made.templates) {
            SCOPED_TRACE(type->name);
            const GameObject* original = library.FindTemplate(name);
            ASSERT_NE(original, nullptr);
            // Copied into the template scene, so nothing of the copy plays.
            GameObject& copy = GameObject::Instantiate(*original, &holder.transform());
            EXPECT_EQ(Outline(copy), Outline(*original));
            const Component* authored = type->findComponent(*original);
            const Component* copied = type->findComponent(copy);
            ASSERT_NE(authored, nullptr);
            ASSERT_NE(copied, nullptr);
            const auto fresh = type->createComponent();
            TreeWriter inOriginal(registry, original);
            TreeWriter inCopy(registry, &copy);
            TreeWriter alone(registry, nullptr);
            for (const FieldInfo& field : type->fields) {
                ASSERT_TRUE(field.write) << field.name;
                const std::string written = field.write(ObjectOf(*authored), inOriginal);
                EXPECT_EQ(field.write(ObjectOf(*copied), inCopy), written) << type->name << "." << field.name;
                bool& differs = varied[type->name + "." + field.name];
                differs = differs || written != field.write(fresh.second, alone);
            }
        }
    }
    RecordProperty("fields", static_cast<int>(varied.size()));
    for (const auto& [field, differs] : varied)
        EXPECT_TRUE(differs) << field
                             << " read back as its default from every made-up value, so its copy went unchecked";
}

}  // namespace
}  // namespace TemplateCopyTest
