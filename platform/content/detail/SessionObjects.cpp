// Building objects, templates (with their variants), assets, shared files and
// scene objects: the first pass of a Session.

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <utility>

#include "platform/content/FieldCodec.h"
#include "platform/content/detail/Session.h"
#include "platform/log/Quote.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Scene.h"

namespace Platform::Content::detail {
namespace {

// A property added to ReadProperties must be listed here too, or BuildObject would read it and
// still report it as unknown.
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

// Asks `pick` for each property and skips those it answers with a missing node, so the object
// keeps what it was created with. The result tells which were present, not which were read without
// a fault; CopyVariant uses it to take the others from the base.
template <class Pick>
Session::PropertyValues Session::ReadProperties(GameObject& object, Pick&& pick) {
    PropertyValues read;
    if (const Node tag = pick("tag"); !tag.IsMissing()) {
        // Like the defaults of the locals below, this gives the setter a usable value in case
        // ReadValue writes none.
        std::string value = object.tag();
        ReadValue(tag, value, *this);
        object.SetTag(std::move(value));
        read.tag = true;
    }
    if (const Node active = pick("active"); !active.IsMissing()) {
        bool value = true;
        ReadValue(active, value, *this);
        object.SetActive(value);
        read.active = true;
    }
    Transform& transform = object.transform();
    if (const Node position = pick("position"); !position.IsMissing()) {
        glm::vec3 value{0.0f};
        ReadValue(position, value, *this);
        transform.SetLocalPosition(value);
        read.position = true;
    }
    if (const Node rotation = pick("rotation"); !rotation.IsMissing()) {
        // glm takes w first, so this is the identity rotation.
        glm::quat value{1.0f, 0.0f, 0.0f, 0.0f};
        ReadValue(rotation, value, *this);
        transform.SetLocalRotation(value);
        read.rotation = true;
        // Passed on as authored, so that CopyVariant can set a copy from the same numbers the base
        // was set from.
        read.rotationValue = value;
    }
    if (const Node scale = pick("scale"); !scale.IsMissing()) {
        glm::vec3 value{1.0f};
        // One number scales all three axes: 2 becomes (2, 2, 2).
        if (scale.IsNumber()) {
            float uniform = 1.0f;
            ReadValue(scale, uniform, *this);
            value = glm::vec3(uniform);
        } else {
            ReadValue(scale, value, *this);
        }
        transform.SetLocalScale(value);
        read.scale = true;
    }
    return read;
}

// Null unless a base is being built, and callers then record nothing. The pointer goes into a
// vector, so it holds only until the next object is added.
Session::BuiltObject* Session::RecordOf(const GameObject& object) {
    if (!_building) return nullptr;
    // Searched from the end: a component is recorded while its object's subtree is the newest.
    for (auto it = _building->objects.rbegin(); it != _building->objects.rend(); ++it)
        if (it->object == &object) return &*it;
    return nullptr;
}

// Builds an object and its subtree in a fixed order: overrides, creation, properties, own
// components, children, then what variants add. Null comes back only for a node that is too deep
// or not an object. After other faults the object is still built, under the name "GameObject" if
// its own cannot be read.
GameObject* Session::BuildObject(const Node& node, Transform* parent, const std::string& parentPath, Scene& scene,
                                 std::vector<OverrideLayer>* layers, int depth) {
    // A root has depth 0, so with MaxDepth at 64 depths 0 to 63 are built, and an object at depth
    // 64 is refused with all below it.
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
    // The keys of "set" and "add" are matched against this path. A root "Ship" has the path
    // "Ship", its child "Deck" has "Ship/Deck".
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;

    // The variant entries for this path, outermost variant first. Only the first
    // object with a path takes them, as a reference by that path would.
    std::vector<ObjectOverride> overrides;
    if (layers) {
        for (OverrideLayer& layer : *layers) {
            // The path counts as matched even when its entry turns out not to be an object, which
            // keeps ReportUnusedOverrides from reporting the entry a second time.
            if (!layer.set.Has(path) || !layer.matchedSet.insert(path).second) continue;
            const Node entry = layer.set.Get(path);
            if (!entry.IsObject()) Fault(entry, "expected an object");
            else overrides.push_back({&layer, entry});
        }
    }
    // The same rule as in ReadFields: the first layer with the key wins, and each layer that has
    // it is marked. If a variant and its base variant both set "tag", the outer value is taken and
    // neither key is reported as unused.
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
    // Added before any child's record, which gives the depth-first order CopyVariant depends on.
    // BuildChildren adds to the same vector and can move its elements, so `built` must not be used
    // after that call.
    BuiltObject* built = _building ? &_building->objects.emplace_back() : nullptr;
    if (built) {
        built->object = &object;
        built->path = path;
        built->depth = depth;
        for (const ObjectOverride& override : overrides) built->overrides.push_back(override.entry);
    }
    const PropertyValues read = ReadProperties(object, pick);
    if (read.rotation && built) {
        built->rotationRead = true;
        built->rotation = read.rotationValue;
    }

    // Shared with ApplyAdds, so "Type/field" entries reach one component of a type on the whole
    // object, counting those that variants add.
    std::set<std::string> seenTypes;
    BuildComponents(node.Get("behaviours"), object, path, overrides, seenTypes);
    BuildChildren(node.Get("children"), object.transform(), path, scene, layers, depth);
    if (layers) ApplyAdds(*layers, object, path, scene, overrides, seenTypes, depth);
    return &object;
}

// A missing list means no children. A child that fails does not keep its siblings from being
// built.
void Session::BuildChildren(const Node& children, Transform& parent, const std::string& path, Scene& scene,
                            std::vector<OverrideLayer>* layers, int depth) {
    if (children.IsMissing()) return;
    if (!children.IsArray()) {
        Fault(children, "expected an array");
        return;
    }
    for (std::size_t i = 0; i < children.Size(); ++i) BuildObject(children[i], &parent, path, scene, layers, depth + 1);
}

// Runs backwards, from the layer nearest the plain template to the outermost. If B is a variant of
// A and C of B, what B adds comes before what C adds, as it would in B alone. matchedAdd lets a
// path take a layer's entry once, even when two objects share that path.
void Session::ApplyAdds(std::vector<OverrideLayer>& layers, GameObject& object, const std::string& path, Scene& scene,
                        const std::vector<ObjectOverride>& overrides, std::set<std::string>& seenTypes, int depth) {
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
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
        // The layers go along so that "set" and "add" entries can reach the objects added here
        // too. `depth` is still the parent's; BuildChildren adds the one.
        BuildChildren(entry.Get("children"), object.transform(), path, scene, &layers, depth);
    }
}

void Session::BuildComponents(const Node& list, GameObject& object, const std::string& path,
                              const std::vector<ObjectOverride>& overrides, std::set<std::string>& seenTypes) {
    if (list.IsMissing()) return;
    if (!list.IsArray()) {
        Fault(list, "expected an array");
        return;
    }
    for (std::size_t i = 0; i < list.Size(); ++i) BuildComponent(list[i], object, path, overrides, seenTypes);
}

// Creates the component named by "type", fills it and attaches it. Null means nothing was created;
// a component whose fields had faults is attached all the same.
Component* Session::BuildComponent(const Node& entry, GameObject& object, const std::string& path,
                                   const std::vector<ObjectOverride>& overrides, std::set<std::string>& seenTypes) {
    if (!entry.IsObject()) {
        Fault(entry, "expected an object");
        return nullptr;
    }
    const Node typeNode = entry.Get("type");
    if (typeNode.IsMissing()) {
        Fault(typeNode, "missing required field");
        return nullptr;
    }
    if (!typeNode.IsString()) {
        Fault(typeNode, "expected a string");
        return nullptr;
    }
    const std::string& typeName = typeNode.AsString();
    const TypeInfo* info = Registry().Find(typeName);
    if (!info) {
        Fault(typeNode, "unknown type " + Quote(typeName));
        return nullptr;
    }
    if (info->kind != TypeKind::Component) {
        Fault(typeNode, Quote(typeName) + " is not a component type");
        return nullptr;
    }
    if (!info->createComponent) {
        Fault(typeNode, typeName == "Transform" ? "the transform is implicit: use position, rotation and scale"
                                                : Quote(typeName) + " cannot be created from content");
        return nullptr;
    }
    // Variant entries "Type/field" set the first component of that type.
    const bool first = seenTypes.insert(typeName).second;
    // The owner, and the address of the same component as its registered type. The two addresses
    // can differ, which CopyComponent allows for.
    std::pair<std::unique_ptr<Component>, void*> created;
    try {
        created = info->createComponent();
    } catch (const std::exception& e) {
        Fault(typeNode, Quote(typeName) + " could not be created: " + e.what());
        return nullptr;
    }
    auto& [component, raw] = created;
    BuiltComponent record;
    // Put back after Finish, so that nothing read later is counted against this component and
    // _recording does not keep pointing at a local.
    BuiltComponent* const outer = _recording;
    if (_building) {
        record.component = component.get();
        record.object = raw;
        record.info = info;
        record.typeName = typeName;
        record.entry = entry;
        record.first = first;
        // From here until the restore, references and checks that get queued are listed in this
        // record.
        _recording = &record;
    }
    // Fields come before Finish, whose hooks need the filled object. The queues may now hold
    // addresses inside the component; they stay valid below, because moving the unique_ptr passes
    // on ownership and leaves the component where it is.
    ReadFields(*info, raw, entry, "type", first ? &overrides : nullptr, path);
    Finish(*info, raw, entry, std::string());
    _recording = outer;
    // Attached once read, so engine hooks that run on attach see the authored values.
    Component& attached = object.AddComponent(std::move(component));
    if (BuiltObject* built = RecordOf(object)) built->components.push_back(std::move(record));
    return &attached;
}

// Called just before the push, with the index the entry will get. A target outside the component's
// own bytes, such as an element in a vector's heap storage, has no counterpart at the same offset
// in a clone, so the component is marked to be read again.
void Session::Record(std::size_t index, const void* target, bool reference) {
    if (!_recording) return;
    (reference ? _recording->references : _recording->checks).push_back(index);
    // Only what lies inside the component is found again in its copy.
    const auto begin = reinterpret_cast<std::uintptr_t>(_recording->object);
    // Compared as integers, since C++ gives no fixed order for pointers into unrelated objects.
    // With a size of 64, offsets 0 to 63 are inside and 64 is not.
    const auto at = reinterpret_cast<std::uintptr_t>(target);
    if (!target || at < begin || at >= begin + _recording->info->size) _recording->copyable = false;
}

// Clones the component and queues the base's references and checks once more, with their addresses
// shifted into the clone. The original must be copyable, which means those addresses lie inside
// it, and the queues must not have been cleared since it was built.
void Session::CopyComponent(const BuiltComponent& original, GameObject& object) {
    std::unique_ptr<Component> clone = original.component->Clone();
    // The same type, so its registered view sits at the same offset from the Component.
    const auto from = reinterpret_cast<std::uintptr_t>(original.object);
    const auto to =
        reinterpret_cast<std::uintptr_t>(clone.get()) + (from - reinterpret_cast<std::uintptr_t>(original.component));
    // With the original at 1000, its registered view at 1016 and the clone at 5000, `to` is 5016,
    // and a reference at 1040 moves to 5040.
    auto moved = [&](const void* at) { return to + (reinterpret_cast<std::uintptr_t>(at) - from); };
    // The entry, the type and the flags carry over, so a variant of this variant can copy the
    // component or read it again in turn. The addresses and indexes are replaced, as they belong
    // to the original.
    BuiltComponent record = original;
    record.component = clone.get();
    record.object = reinterpret_cast<const void*>(to);
    record.references.clear();
    record.checks.clear();
    // The base's references are still queued: queue the same for the copy, in this scope.
    for (const std::size_t index : original.references) {
        // A copy, not a reference: the push below can move the elements of _references.
        ReferenceRequest request = _references[index].request;
        RefBase* ref = reinterpret_cast<RefBase*>(moved(request.ref));
        request.ref = ref;
        // The copied assign would still write to the base's reference, so the clone gets its own.
        // `accepts` is captured by value because the request is moved into the queue.
        request.assign = [ref, accepts = request.accepts](Object* target) {
            ref->SetId(target && accepts(*target) ? target->Id() : ObjectId{});
        };
        record.references.push_back(_references.size());
        // With the variant's scope a path is looked up in the variant's own tree, not in the
        // base's.
        _references.push_back({std::move(request), _scope});
    }
    for (const std::size_t index : original.checks) {
        // The file and pointer stay those of the original entry, so a failing check points at the
        // place where the value is written.
        PendingCheck check = _checks[index];
        check.object = reinterpret_cast<const void*>(moved(check.object));
        record.checks.push_back(_checks.size());
        _checks.push_back(std::move(check));
    }
    object.AddComponent(std::move(clone));
    if (BuiltObject* built = RecordOf(object)) built->components.push_back(std::move(record));
}

// Follows "variantOf" down to a plain template, collecting a layer per variant, then copies the
// direct base if it can, or else reads the plain template with all layers applied. It leaves the
// entry Built or Failed and returns at once unless it was Pending, so templates can be built in
// any order.
void Session::BuildTemplate(const std::string& name, TemplateEntry& entry) {
    if (entry.state != BuildState::Pending) return;
    if (!entry.document) {
        entry.state = BuildState::Failed;  // the file did not parse
        return;
    }
    entry.state = BuildState::Building;
    // record.faults is the growth since this point, which includes what a base built on the way
    // reports.
    const std::size_t faultsBefore = _faults.Count();
    std::vector<OverrideLayer> layers;
    // Starts with the template's own name, so a template that names itself is caught in the first
    // turn, and A on B on A in the second. This happens before any base is built, so the recursion
    // below cannot go round.
    std::set<std::string> chain{name};
    Node root = entry.document->Root();
    // For C on B on A, with A plain, the layers end up as C's and then B's, and `root` as A's
    // file.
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
            // A malformed part is reported and emptied, so the other part of the variant still
            // applies.
            layer.set = Node();
        }
        if (!layer.add.IsMissing() && !layer.add.IsObject()) {
            Fault(layer.add, "expected an object");
            layer.add = Node();
        }
        layers.push_back(std::move(layer));
        const std::string& baseName = base.AsString();
        // A variant read from its files reads its whole chain, so a long chain costs its square.
        if (layers.size() > MaxVariantChain) {
            // The layer is already in the list, so 16 variants pass and the 17th is refused. The
            // fault goes to the template being built, not to the file where the count ran over.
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
        // No message here: a base without a document did not parse, and its own file has the
        // fault.
        if (!it->second.document) {
            entry.state = BuildState::Failed;
            return;
        }
        root = it->second.document->Root();
    }

    // Both are saved because building the base comes through this function again, and because they
    // are replaced for this template.
    BuiltTemplate* const outerBuilding = _building;
    BuiltComponent* const outerRecording = _recording;
    if (!layers.empty() && _data.copyVariants) {
        // The direct base first, once: a clean one is copied rather than read again.
        const std::string& baseName = entry.document->Root().Get("variantOf").AsString();
        auto base = _data.templates.find(baseName);
        BuildTemplate(base->first, base->second);
        // _built belongs to this session. A base that was built in an earlier one has no record
        // here, and the variant is then read from its files.
        auto built = _built.find(baseName);
        if (base->second.state == BuildState::Built && built != _built.end() && built->second.faults == 0 &&
            CanCopy(built->second, layers.front())) {
            BuiltTemplate record;
            _building = IsBase(name) ? &record : nullptr;
            _recording = nullptr;
            // Only the variant's own layer goes along. Those of the base's chain are already
            // worked into its objects, and their entries are kept in BuiltObject::overrides. The
            // layer can be moved out because this branch returns without using `layers` again.
            std::vector<OverrideLayer> own;
            own.push_back(std::move(layers.front()));
            CopyVariant(name, entry, built->second, own);
            _building = outerBuilding;
            _recording = outerRecording;
            record.faults = _faults.Count() - faultsBefore;
            if (IsBase(name)) _built[name] = std::move(record);
            ++_data.variantsCopied;
            return;
        }
    }

    BuiltTemplate record;
    _building = IsBase(name) ? &record : nullptr;
    _recording = nullptr;
    const int saved = _scope;
    // Kept as an index, which stays right even if _scopes grows and moves.
    const std::size_t scope = _scopes.size();
    _scope = static_cast<int>(scope);
    _scopes.push_back({{}, "template"});
    GameObject* object = BuildObject(root, nullptr, std::string(), Runtime::Current().Scenes().TemplateScene(),
                                     layers.empty() ? nullptr : &layers, 0);
    // Filled after the build, which is early enough because paths are not looked up before
    // ResolveReferences.
    if (object) _scopes[scope].roots.emplace_back(object);
    _scope = saved;
    // Needs the marks that building leaves in the layers, so it has to come after BuildObject. For
    // a plain template there are no layers and it does nothing.
    ReportUnusedOverrides(layers);
    _building = outerBuilding;
    _recording = outerRecording;
    if (!object) {
        entry.state = BuildState::Failed;
        return;
    }
    entry.root = Ref<GameObject>(object);
    entry.state = BuildState::Built;
    // Describe looks a root up by this id to name the template in messages.
    _data.templateNames[IdKey(object->Id())] = name;
    record.faults = _faults.Count() - faultsBefore;
    if (IsBase(name)) _built[name] = std::move(record);
}

// Collects the base names from the template files on the first call and then reuses them, so the
// set of templates must not change during a session.
bool Session::IsBase(std::string_view name) {
    if (!_basesKnown) {
        for (const auto& [templateName, entry] : _data.templates) {
            if (!entry.document) continue;
            const Node root = entry.document->Root();
            if (!root.IsObject()) continue;
            const Node base = root.Get("variantOf");
            if (base.IsString()) _bases.insert(base.AsString());
        }
        _basesKnown = true;
    }
    return _bases.find(name) != _bases.end();
}

namespace {

// Every path the "children" under `node` make below `path`; false when one cannot be told.
bool AddedPaths(const Node& children, const std::string& path, int depth, std::vector<std::string>& paths) {
    if (children.IsMissing()) return true;
    // False only rules out the copy; the variant is then read from its files, where BuildObject
    // reports what is wrong. The depth starts at 0 for the added children and serves to bound this
    // recursion.
    if (!children.IsArray() || depth >= Session::MaxDepth) return false;
    for (std::size_t i = 0; i < children.Size(); ++i) {
        const Node child = children[i];
        if (!child.IsObject()) return false;
        const Node name = child.Get("name");
        if (!name.IsString()) return false;
        // Its own copy: the list grows below, which moves what it holds.
        const std::string childPath = path + "/" + name.AsString();
        paths.push_back(childPath);
        if (!AddedPaths(child.Get("children"), childPath, depth + 1, paths)) return false;
    }
    return true;
}

}  // namespace

bool Session::CanCopy(const BuiltTemplate& base, const OverrideLayer& layer) const {
    // Each object has its own path, and nothing the variant adds takes one of them: then
    // every entry of the base's variants and of this one finds the object it found in
    // the base, which is what reading the whole chain again would find.
    std::set<std::string_view> paths;
    // Two children named "Wheel" under "Car" both have the path "Car/Wheel". The set refuses the
    // second, and the variant is read from its files.
    for (const BuiltObject& object : base.objects)
        if (!paths.insert(object.path).second) return false;
    if (layer.add.IsMissing()) return true;
    bool clear = true;
    layer.add.EachKey([&](std::string_view key) {
        // The key is the path of the object added to: under "Ship", a child "Lamp" gives
        // "Ship/Lamp", which must not be a path in the base.
        const Node entry = layer.add.Get(key);
        std::vector<std::string> added;
        if (!entry.IsObject() || !AddedPaths(entry.Get("children"), std::string(key), 0, added)) {
            clear = false;
            return;
        }
        for (const std::string& path : added)
            if (paths.count(path)) clear = false;
    });
    return clear;
}

// Copies the base's objects one by one, reading only what the variant changes, and puts in the
// added parts as each subtree ends. The base needs at least its root in the list, which holds for
// a recorded template in the Built state.
void Session::CopyVariant(const std::string& name, TemplateEntry& entry, const BuiltTemplate& base,
                          std::vector<OverrideLayer>& layers) {
    OverrideLayer& layer = layers.front();
    // ReadFields marks used keys in the layer an entry came from. Entries of the base get this
    // one, so that their marks do not count as keys used in the variant's own layer.
    OverrideLayer inner;  // the base's variants: their entries were checked when the base was built
    Scene& scene = Runtime::Current().Scenes().TemplateScene();
    const int saved = _scope;
    const std::size_t scope = _scopes.size();
    _scope = static_cast<int>(scope);
    _scopes.push_back({{}, "template"});

    // The objects whose subtree is still being copied, with what their adds need.
    struct Open {
        GameObject* object;
        const BuiltObject* base;
        std::vector<ObjectOverride> overrides;
        std::set<std::string> seenTypes;
    };
    std::vector<Open> open;
    // Adds wait until the children from the base are copied, which keeps BuildObject's order. The
    // object is popped only after ApplyAdds, which works on what the stack holds.
    auto close = [&] {
        Open& done = open.back();
        ApplyAdds(layers, *done.object, done.base->path, scene, done.overrides, done.seenTypes, done.base->depth);
        open.pop_back();
    };
    GameObject* root = nullptr;
    // The stack holds the ancestors of the current object. With depths 0, 1, 2, 1 the fourth
    // object closes the 2 and the first 1, which leaves the root on top as its parent.
    for (const BuiltObject& original : base.objects) {
        while (!open.empty() && open.back().base->depth >= original.depth) close();
        const std::string& path = original.path;
        Open current{nullptr, &original, {}, {}};
        if (layer.set.Has(path) && layer.matchedSet.insert(path).second) {
            const Node setEntry = layer.set.Get(path);
            if (!setEntry.IsObject()) Fault(setEntry, "expected an object");
            else current.overrides.push_back({&layer, setEntry});
        }
        // Asked before the base's entries join the list; afterwards the front entry would no
        // longer tell whose it is.
        const bool ownEntry = !current.overrides.empty();
        // Behind the variant's own entry, so that one wins, in the same outermost-first order
        // BuildObject uses.
        for (const Node& taken : original.overrides) current.overrides.push_back({&inner, taken});

        GameObject& object = GameObject::Create(original.object->name(), &scene);
        if (!open.empty()) object.transform().SetParent(&open.back().object->transform(), false);
        if (!root) root = &object;
        current.object = &object;
        // A throwaway record, so the lines below can write to `built` whether or not the template
        // is a base.
        BuiltObject unrecorded;
        BuiltObject& built = _building ? _building->objects.emplace_back() : unrecorded;
        built.object = &object;
        built.path = path;
        built.depth = original.depth;
        for (const ObjectOverride& override : current.overrides) built.overrides.push_back(override.entry);

        // The variant's own properties read as the whole chain would read them; the rest as the base has them.
        const Node setEntry = ownEntry ? current.overrides.front().entry : Node();
        // Answers from the variant's own entry alone. What is missing here is taken from the base
        // object below, whose values already include its whole chain.
        const PropertyValues read = ReadProperties(object, [&](std::string_view key) -> Node {
            if (!ownEntry || !setEntry.Has(key)) return Node();
            layer.usedKeys.insert(path + '\n' + std::string(key));
            return setEntry.Get(key);
        });
        if (!read.tag) object.SetTag(original.object->tag());
        if (!read.active) object.SetActive(original.object->ActiveSelf());
        Transform& transform = object.transform();
        const Transform& from = original.object->transform();
        if (!read.position) transform.SetLocalPosition(from.LocalPosition());
        // The variant's rotation comes first, then the one the base was given, and with neither
        // the new object keeps its initial one. The base's value is taken as authored because
        // normalising its normalised rotation again could give slightly different numbers.
        if (read.rotation) {
            built.rotationRead = true;
            built.rotation = read.rotationValue;
        } else if (original.rotationRead) {
            transform.SetLocalRotation(original.rotation);
            built.rotationRead = true;
            built.rotation = original.rotation;
        }
        if (!read.scale) transform.SetLocalScale(from.LocalScale());

        for (const BuiltComponent& component : original.components) {
            bool set = false;
            // Variant entries apply to the first component of a type, so a later one can be copied
            // even when the variant sets that type.
            if (ownEntry && component.first) {
                // The slash keeps types with a common start apart: "Door/" matches "Door/speed"
                // but not "DoorFrame/speed".
                const std::string prefix = component.info->name + "/";
                setEntry.EachKey([&](std::string_view key) { set = set || key.starts_with(prefix); });
            }
            if (component.copyable && !set) {
                // BuildComponent does this itself. Without it here, a component of the same type
                // added by the variant would count as the first and take the overrides.
                current.seenTypes.insert(component.typeName);
                CopyComponent(component, object);
            } else {
                // Reads the base's entry again with the variant's overrides in front, which also
                // queues fresh references and checks.
                BuildComponent(component.entry, object, path, current.overrides, current.seenTypes);
            }
        }
        // Stays open until an object of the same or a smaller depth follows, or the list ends.
        open.push_back(std::move(current));
    }
    while (!open.empty()) close();

    _scopes[scope].roots.emplace_back(root);
    _scope = saved;
    // Covers the variant's own layer only; `inner` is left out because its entries were reported
    // on with the base.
    ReportUnusedOverrides(layers);
    entry.root = Ref<GameObject>(root);
    entry.state = BuildState::Built;
    _data.templateNames[IdKey(root->Id())] = name;
}

// Finds the reason why nothing took an entry, from the marks left in matchedSet, matchedAdd and
// usedKeys. It is therefore right only once the whole tree is built.
void Session::ReportUnusedOverrides(std::vector<OverrideLayer>& layers) {
    for (OverrideLayer& layer : layers) {
        for (const std::string& path : layer.set.Keys()) {
            const Node entry = layer.set.Get(path);
            if (!layer.matchedSet.count(path)) {
                Fault(entry, "no object " + Quote(path) + " in this template");
                continue;
            }
            // Already reported when its path was matched.
            if (!entry.IsObject()) continue;
            for (const std::string& key : entry.Keys()) {
                if (layer.usedKeys.count(path + '\n' + key)) continue;
                const Node value = entry.Get(key);
                // Split at the last slash, so "A/B/speed" means the field "speed" of the type
                // "A/B".
                const std::size_t slash = key.rfind('/');
                if (key == "name") {
                    Fault(value, "a variant cannot rename objects");
                } else if (slash == std::string::npos) {
                    Fault(value, "unknown field");
                } else {
                    const std::string typeName = key.substr(0, slash);
                    const TypeInfo* info = Registry().Find(typeName);
                    // The tests go from the type to the field. If both exist, what remains is that
                    // no component on the object took the key.
                    if (!info) Fault(value, "unknown type " + Quote(typeName));
                    else if (info->kind != TypeKind::Component)
                        Fault(value, Quote(typeName) + " is not a component type");
                    else if (!info->FindField(key.substr(slash + 1))) Fault(value, "unknown field");
                    else Fault(value, Quote(path) + " has no " + typeName);
                }
            }
        }
        // ApplyAdds has checked the entries it took, so only paths that no object had are left to
        // report.
        for (const std::string& path : layer.add.Keys())
            if (!layer.matchedAdd.count(path))
                Fault(layer.add.Get(path), "no object " + Quote(path) + " in this template");
    }
}

// Builds an asset once. Failing before it is created leaves entry.asset null, which ReadAsset
// passes on as null; faults in its fields still leave it Built and usable.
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
    // Reports one fault at most. Each failing branch leaves `info` null or of another kind, and
    // the test below catches both.
    if (typeNode.IsMissing()) Fault(typeNode, "missing required field");
    else if (!typeNode.IsString()) Fault(typeNode, "expected a string");
    else if (!(info = Registry().Find(typeNode.AsString())))
        Fault(typeNode, "unknown type " + Quote(typeNode.AsString()));
    else if (info->kind != TypeKind::Asset) Fault(typeNode, Quote(typeNode.AsString()) + " is not an asset type");
    if (!info || info->kind != TypeKind::Asset) {
        entry.state = BuildState::Failed;
        return;
    }
    // Read as itself, never as part of the component that named it.
    BuiltComponent* const recording = std::exchange(_recording, nullptr);
    auto [asset, raw] = info->createAsset();
    asset->assetName = name;
    // Shared before its fields are read, so assets may refer to each other in a ring.
    entry.asset = asset;
    const Node fields = root.Get("fields");
    // A missing "fields" is still read, so that required fields are reported and the hooks and
    // checks run.
    if (!fields.IsMissing() && !fields.IsObject()) {
        Fault(fields, "expected an object");
    } else {
        // An asset is read when something first names it, perhaps in the middle of a template.
        // Without a scope its references cannot depend on which object that was.
        const int saved = _scope;
        _scope = -1;
        ReadFields(*info, raw, fields, {}, nullptr, std::string());
        Finish(*info, raw, fields, std::string());
        _scope = saved;
    }
    _recording = recording;
    entry.state = BuildState::Built;
}

// Loads a value at most once for each type and name. A failure is remembered as null, so later
// uses neither read the file nor report it again.
std::shared_ptr<void> Session::LoadShared(const TypeInfo& info, const std::string& name, const Node* at) {
    // A std::map keeps its elements in place, so this reference stays valid while nested reads add
    // entries.
    SharedEntry& shared = _data.shared[{info.type, name}];
    if (shared.done) return shared.value;
    shared.done = true;  // a file that names itself reads none
    const bool resource = info.kind == TypeKind::Resource;
    const std::string& folder = resource ? info.resourceFolder : info.sharedFolder;
    const std::string& keyWord = resource ? info.resourceKey : info.sharedKey;
    const std::string file = folder + "/" + name + ".json";
    // Asked separately because FindDocument gives null both for a file that is not there and for
    // one that did not parse, and the second already has its message.
    if (!_data.HasFile(file)) {
        if (at) Fault(*at, "dangling reference: no " + keyWord + " " + Quote(name));
        return nullptr;
    }
    const Document* document = _data.FindDocument(file);
    if (!document) return nullptr;  // its syntax fault is reported
    // As for assets, the value may be shared by many users, so neither the scope nor the record of
    // the one that asked first applies to it.
    const int saved = _scope;
    _scope = -1;
    BuiltComponent* const recording = std::exchange(_recording, nullptr);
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
            // Lets a null result be explained once: the general message is added only when the
            // provider neither reported a fault nor threw.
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
        // The name goes along so that hooks and checks can ask for SharedName.
        ReadStructAs(info, object, document->Root(), name);
    }
    _recording = recording;
    _scope = saved;
    return shared.value;
}

// All top-level objects become roots of one scope, so a path in one of them can lead to an object
// under another. Scenes have no variants, hence no layers.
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
