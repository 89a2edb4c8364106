// Building objects, templates (with their variants), assets, shared files and
// scene objects: the first pass of a Session.

#include <algorithm>
#include <array>
#include <exception>

#include "platform/content/FieldCodec.h"
#include "platform/content/detail/Session.h"
#include "platform/log/Quote.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Scene.h"

namespace Platform::Content::detail {
namespace {

constexpr std::array<std::string_view, 8> ObjectKeys = {"name",     "tag",   "active",     "position",
                                                        "rotation", "scale", "behaviours", "children"};
constexpr std::array<std::string_view, 3> VariantKeys = {"variantOf", "set", "add"};
constexpr std::array<std::string_view, 2> AddKeys = {"behaviours", "children"};
constexpr std::array<std::string_view, 2> AssetKeys = {"type", "fields"};

template <std::size_t N>
bool IsOneOf(std::string_view key, const std::array<std::string_view, N>& keys) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

using Platform::Quote;

}  // namespace

GameObject* Session::BuildObject(const Node& node, Transform* parent, const std::string& parentPath, Scene& scene,
                                 std::vector<OverrideLayer>* layers, int depth) {
    if (depth >= MaxDepth) {
        Fault(node, "objects nested deeper than " + std::to_string(MaxDepth) + " levels");
        return nullptr;
    }
    if (!node.IsObject()) {
        Fault(node, "expected an object");
        return nullptr;
    }
    node.EachKey([&](std::string_view key) {
        if (!IsOneOf(key, ObjectKeys)) Fault(node.Get(key), "unknown field");
    });
    std::string name = "GameObject";
    const Node nameNode = node.Get("name");
    if (nameNode.IsMissing()) Fault(nameNode, "missing required field");
    else if (!nameNode.IsString()) Fault(nameNode, "expected a string");
    else name = nameNode.AsString();
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;

    // The variant entries for this path, outermost variant first. Only the first
    // object with a path takes them, as a reference by that path would.
    std::vector<ObjectOverride> overrides;
    if (layers) {
        for (OverrideLayer& layer : *layers) {
            if (!layer.set.Has(path) || !layer.matchedSet.insert(path).second) continue;
            const Node entry = layer.set.Get(path);
            if (!entry.IsObject()) Fault(entry, "expected an object");
            else overrides.push_back({&layer, entry});
        }
    }
    auto pick = [&](std::string_view key) -> Node {
        Node value = node.Get(key);
        bool overridden = false;
        for (const ObjectOverride& override : overrides) {
            if (!override.entry.Has(key)) continue;
            override.layer->usedKeys.insert(path + '\n' + std::string(key));
            if (!overridden) value = override.entry.Get(key);
            overridden = true;
        }
        return value;
    };

    GameObject& object = GameObject::Create(name, &scene);
    if (parent) object.transform().SetParent(parent, false);
    if (const Node tag = pick("tag"); !tag.IsMissing()) {
        std::string value = object.tag();
        ReadValue(tag, value, *this);
        object.SetTag(std::move(value));
    }
    if (const Node active = pick("active"); !active.IsMissing()) {
        bool value = true;
        ReadValue(active, value, *this);
        object.SetActive(value);
    }
    Transform& transform = object.transform();
    if (const Node position = pick("position"); !position.IsMissing()) {
        glm::vec3 value{0.0f};
        ReadValue(position, value, *this);
        transform.SetLocalPosition(value);
    }
    if (const Node rotation = pick("rotation"); !rotation.IsMissing()) {
        glm::quat value{1.0f, 0.0f, 0.0f, 0.0f};
        ReadValue(rotation, value, *this);
        transform.SetLocalRotation(value);
    }
    if (const Node scale = pick("scale"); !scale.IsMissing()) {
        glm::vec3 value{1.0f};
        if (scale.IsNumber()) {
            float uniform = 1.0f;
            ReadValue(scale, uniform, *this);
            value = glm::vec3(uniform);
        } else {
            ReadValue(scale, value, *this);
        }
        transform.SetLocalScale(value);
    }

    std::set<std::string> seenTypes;
    BuildComponents(node.Get("behaviours"), object, path, overrides, seenTypes);
    auto buildChildren = [&](const Node& children) {
        if (children.IsMissing()) return;
        if (!children.IsArray()) {
            Fault(children, "expected an array");
            return;
        }
        for (std::size_t i = 0; i < children.Size(); ++i)
            BuildObject(children[i], &transform, path, scene, layers, depth + 1);
    };
    buildChildren(node.Get("children"));

    // What variants add, the base's own variant first.
    if (layers) {
        for (auto it = layers->rbegin(); it != layers->rend(); ++it) {
            OverrideLayer& layer = *it;
            if (!layer.add.Has(path) || !layer.matchedAdd.insert(path).second) continue;
            const Node entry = layer.add.Get(path);
            if (!entry.IsObject()) {
                Fault(entry, "expected an object");
                continue;
            }
            for (const std::string& key : entry.Keys())
                if (!IsOneOf(key, AddKeys)) Fault(entry.Get(key), "unknown field");
            BuildComponents(entry.Get("behaviours"), object, path, overrides, seenTypes);
            buildChildren(entry.Get("children"));
        }
    }
    return &object;
}

void Session::BuildComponents(const Node& list, GameObject& object, const std::string& path,
                              const std::vector<ObjectOverride>& overrides, std::set<std::string>& seenTypes) {
    if (list.IsMissing()) return;
    if (!list.IsArray()) {
        Fault(list, "expected an array");
        return;
    }
    for (std::size_t i = 0; i < list.Size(); ++i) {
        const Node entry = list[i];
        if (!entry.IsObject()) {
            Fault(entry, "expected an object");
            continue;
        }
        const Node typeNode = entry.Get("type");
        if (typeNode.IsMissing()) {
            Fault(typeNode, "missing required field");
            continue;
        }
        if (!typeNode.IsString()) {
            Fault(typeNode, "expected a string");
            continue;
        }
        const std::string& typeName = typeNode.AsString();
        const TypeInfo* info = Registry().Find(typeName);
        if (!info) {
            Fault(typeNode, "unknown type " + Quote(typeName));
            continue;
        }
        if (info->kind != TypeKind::Component) {
            Fault(typeNode, Quote(typeName) + " is not a component type");
            continue;
        }
        if (!info->createComponent) {
            Fault(typeNode, typeName == "Transform" ? "the transform is implicit: use position, rotation and scale"
                                                    : Quote(typeName) + " cannot be created from content");
            continue;
        }
        // Variant entries "Type/field" set the first component of that type.
        const bool first = seenTypes.insert(typeName).second;
        std::pair<std::unique_ptr<Component>, void*> created;
        try {
            created = info->createComponent();
        } catch (const std::exception& e) {
            Fault(typeNode, Quote(typeName) + " could not be created: " + e.what());
            continue;
        }
        auto& [component, raw] = created;
        ReadFields(*info, raw, entry, "type", first ? &overrides : nullptr, path);
        Finish(*info, raw, entry, std::string());
        // Attached once read, so engine hooks that run on attach see the authored values.
        object.AddComponent(std::move(component));
    }
}

void Session::BuildTemplate(const std::string& name, TemplateEntry& entry) {
    if (entry.state != BuildState::Pending) return;
    if (!entry.document) {
        entry.state = BuildState::Failed;  // the file did not parse
        return;
    }
    entry.state = BuildState::Building;
    std::vector<OverrideLayer> layers;
    std::set<std::string> chain{name};
    Node root = entry.document->Root();
    while (root.IsObject() && root.Has("variantOf")) {
        for (const std::string& key : root.Keys())
            if (!IsOneOf(key, VariantKeys)) Fault(root.Get(key), "unknown field");
        const Node base = root.Get("variantOf");
        if (!base.IsString()) {
            Fault(base, "expected a string");
            entry.state = BuildState::Failed;
            return;
        }
        OverrideLayer layer;
        layer.set = root.Get("set");
        layer.add = root.Get("add");
        if (!layer.set.IsMissing() && !layer.set.IsObject()) {
            Fault(layer.set, "expected an object");
            layer.set = Node();
        }
        if (!layer.add.IsMissing() && !layer.add.IsObject()) {
            Fault(layer.add, "expected an object");
            layer.add = Node();
        }
        layers.push_back(std::move(layer));
        const std::string& baseName = base.AsString();
        // Each variant builds its whole chain, so a long chain costs its square.
        if (layers.size() > MaxVariantChain) {
            Fault(entry.document->Root().Get("variantOf"),
                  "variants stack deeper than " + std::to_string(MaxVariantChain) + " templates");
            entry.state = BuildState::Failed;
            return;
        }
        if (!chain.insert(baseName).second) {
            Fault(base, "variants form a cycle through " + Quote(baseName));
            entry.state = BuildState::Failed;
            return;
        }
        auto it = _data.templates.find(baseName);
        if (it == _data.templates.end()) {
            Fault(base, "dangling reference: no template " + Quote(baseName));
            entry.state = BuildState::Failed;
            return;
        }
        if (!it->second.document) {
            entry.state = BuildState::Failed;
            return;
        }
        root = it->second.document->Root();
    }

    const int saved = _scope;
    const std::size_t scope = _scopes.size();
    _scope = static_cast<int>(scope);
    _scopes.push_back({{}, "template"});
    GameObject* object = BuildObject(root, nullptr, std::string(), Runtime::Current().Scenes().TemplateScene(),
                                     layers.empty() ? nullptr : &layers, 0);
    if (object) _scopes[scope].roots.emplace_back(object);
    _scope = saved;
    ReportUnusedOverrides(layers);
    if (!object) {
        entry.state = BuildState::Failed;
        return;
    }
    entry.root = Ref<GameObject>(object);
    entry.state = BuildState::Built;
    _data.templateNames[IdKey(object->Id())] = name;
}

void Session::ReportUnusedOverrides(std::vector<OverrideLayer>& layers) {
    for (OverrideLayer& layer : layers) {
        for (const std::string& path : layer.set.Keys()) {
            const Node entry = layer.set.Get(path);
            if (!layer.matchedSet.count(path)) {
                Fault(entry, "no object " + Quote(path) + " in this template");
                continue;
            }
            if (!entry.IsObject()) continue;
            for (const std::string& key : entry.Keys()) {
                if (layer.usedKeys.count(path + '\n' + key)) continue;
                const Node value = entry.Get(key);
                const std::size_t slash = key.rfind('/');
                if (key == "name") {
                    Fault(value, "a variant cannot rename objects");
                } else if (slash == std::string::npos) {
                    Fault(value, "unknown field");
                } else {
                    const std::string typeName = key.substr(0, slash);
                    const TypeInfo* info = Registry().Find(typeName);
                    if (!info) Fault(value, "unknown type " + Quote(typeName));
                    else if (info->kind != TypeKind::Component)
                        Fault(value, Quote(typeName) + " is not a component type");
                    else if (!info->FindField(key.substr(slash + 1))) Fault(value, "unknown field");
                    else Fault(value, Quote(path) + " has no " + typeName);
                }
            }
        }
        for (const std::string& path : layer.add.Keys())
            if (!layer.matchedAdd.count(path))
                Fault(layer.add.Get(path), "no object " + Quote(path) + " in this template");
    }
}

void Session::BuildAsset(const std::string& name, AssetEntry& entry) {
    if (entry.state != BuildState::Pending) return;
    if (!entry.document) {
        entry.state = BuildState::Failed;
        return;
    }
    entry.state = BuildState::Building;
    const Node root = entry.document->Root();
    if (!root.IsObject()) {
        Fault(root, "expected an object");
        entry.state = BuildState::Failed;
        return;
    }
    for (const std::string& key : root.Keys())
        if (!IsOneOf(key, AssetKeys)) Fault(root.Get(key), "unknown field");
    const Node typeNode = root.Get("type");
    const TypeInfo* info = nullptr;
    if (typeNode.IsMissing()) Fault(typeNode, "missing required field");
    else if (!typeNode.IsString()) Fault(typeNode, "expected a string");
    else if (!(info = Registry().Find(typeNode.AsString())))
        Fault(typeNode, "unknown type " + Quote(typeNode.AsString()));
    else if (info->kind != TypeKind::Asset) Fault(typeNode, Quote(typeNode.AsString()) + " is not an asset type");
    if (!info || info->kind != TypeKind::Asset) {
        entry.state = BuildState::Failed;
        return;
    }
    auto [asset, raw] = info->createAsset();
    asset->assetName = name;
    // Shared before its fields are read, so assets may refer to each other in a ring.
    entry.asset = asset;
    const Node fields = root.Get("fields");
    if (!fields.IsMissing() && !fields.IsObject()) {
        Fault(fields, "expected an object");
    } else {
        const int saved = _scope;
        _scope = -1;
        ReadFields(*info, raw, fields, {}, nullptr, std::string());
        Finish(*info, raw, fields, std::string());
        _scope = saved;
    }
    entry.state = BuildState::Built;
}

std::shared_ptr<void> Session::LoadShared(const TypeInfo& info, const std::string& name, const Node* at) {
    SharedEntry& shared = _data.shared[{info.type, name}];
    if (shared.done) return shared.value;
    shared.done = true;  // a file that names itself reads none
    const bool resource = info.kind == TypeKind::Resource;
    const std::string& folder = resource ? info.resourceFolder : info.sharedFolder;
    const std::string& keyWord = resource ? info.resourceKey : info.sharedKey;
    const std::string file = folder + "/" + name + ".json";
    if (!_data.HasFile(file)) {
        if (at) Fault(*at, "dangling reference: no " + keyWord + " " + Quote(name));
        return nullptr;
    }
    const Document* document = _data.FindDocument(file);
    if (!document) return nullptr;  // its syntax fault is reported
    const int saved = _scope;
    _scope = -1;
    if (resource) {
        if (!info.load) {
            _faults.Add(document->file, "", "no provider is registered for " + info.name);
        } else {
            ResourceRequest request;
            request.name = name;
            request.file = document->file;
            request.recipe = document->Root();
            request.text = document->text;
            const std::string& fileName = document->file;
            request.report = [this, &fileName](std::string_view pointer, std::string rule) {
                _faults.Add(fileName, pointer, rule);
            };
            const std::size_t before = _faults.Count();
            try {
                shared.value = std::const_pointer_cast<void>(info.load(request));
            } catch (const std::exception& e) {
                _faults.Add(document->file, "", e.what());
            }
            if (!shared.value && _faults.Count() == before) _faults.Add(document->file, "", "could not be loaded");
        }
    } else {
        void* object = nullptr;
        shared.value = info.createShared(object);
        ReadStructAs(info, object, document->Root(), name);
    }
    _scope = saved;
    return shared.value;
}

void Session::BuildSceneObjects(const Document& document, Scene& scene) {
    const Node root = document.Root();
    if (!root.IsObject()) {
        Fault(root, "expected an object");
        return;
    }
    for (const std::string& key : root.Keys())
        if (key != "objects") Fault(root.Get(key), "unknown field");
    const Node objects = root.Get("objects");
    if (objects.IsMissing()) {
        Fault(objects, "missing required field");
        return;
    }
    if (!objects.IsArray()) {
        Fault(objects, "expected an array");
        return;
    }
    const int saved = _scope;
    _scope = static_cast<int>(_scopes.size());
    _scopes.push_back({{}, "scene"});
    for (std::size_t i = 0; i < objects.Size(); ++i)
        if (GameObject* object = BuildObject(objects[i], nullptr, std::string(), scene, nullptr, 0))
            _scopes[static_cast<std::size_t>(_scope)].roots.emplace_back(object);
    _scope = saved;
}

}  // namespace Platform::Content::detail
