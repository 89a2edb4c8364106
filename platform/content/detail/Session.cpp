/*
 * Turns nodes of content files into object fields and later finishes what could not be done while
 * reading. Codecs call back into the session for nested structs, enums, assets and shared values;
 * a struct goes through ReadFields and then Finish, which runs its hooks and queues its checks.
 * References are parsed and queued while reading, since their targets may not be built yet, and
 * ResolveReferences looks them up in the scope that was current when they were queued. The queues
 * hold raw addresses, so the objects must stay in place until ResolveReferences and RunChecks are
 * done. Problems become entries in the fault list and reading goes on.
 */
#include "platform/content/detail/Session.h"

#include <exception>

#include "platform/content/CheckContext.h"
#include "platform/log/Quote.h"
#include "platform/scene/GameObject.h"

namespace Platform::Content::detail {
namespace {

using Platform::Quote;

// The check context of one value: its file, its place in it, and the name of the
// shared file it came from.
class InstanceContext final : public CheckContext {
public:
    // Keeps references and a view instead of copies, so a context must not outlive the node or
    // PendingCheck it was made from.
    InstanceContext(Session& session, const std::string& file, std::string_view pointer, const std::string& sharedName)
        : _session(session), _file(file), _pointer(pointer), _sharedName(sharedName) {}

    void Fault(std::string_view field, std::string rule) override { FaultAt(PointerJoin("", field), std::move(rule)); }
    // The sub-pointer is appended as it stands: "/behaviours/0" and "/speed" give
    // "/behaviours/0/speed". An empty one means the value itself, which is what Finish and
    // RunCheck pass for an exception.
    void FaultAt(std::string_view subPointer, std::string rule) override {
        std::string pointer(_pointer);
        pointer.append(subPointer);
        // A value that could not be read already has its message.
        if (_session.Faults().Touches(_file, pointer)) return;
        _session.Faults().AddCheck(_file, pointer, rule);
    }
    // Lets a hook or check ask about a field before judging it, as the field may hold a default
    // because its reading failed.
    bool HasFault(std::string_view field) const override {
        return _session.Faults().Touches(_file, std::string(_pointer) + PointerJoin("", field));
    }
    std::string Describe(const GameObject& object) const override { return _session.Describe(object); }
    std::string TypeName(std::type_index type) const override { return _session.TypeName(type); }
    const TypeInfo* FindType(std::type_index type) const override { return _session.Registry().Find(type); }
    const std::string& SharedName() const override { return _sharedName; }

private:
    Session& _session;
    const std::string& _file;
    std::string_view _pointer;
    const std::string& _sharedName;
};

const char* const ReferenceForms = R"(expected a reference {"ref": "path"} or {"template": "name"})";

}  // namespace

Session::Session(LibraryData& data, FaultList& faults) : _data(data), _faults(faults) {}

void Session::Fault(const Node& at, std::string rule) { _faults.Add(at.File(), at.Pointer(), rule); }

std::string Session::TypeName(std::type_index type) const { return Registry().DisplayName(type); }

// The empty shared name passed on marks a value written in place, as opposed to one loaded by
// LoadShared.
void Session::ReadStruct(std::type_index type, void* object, const Node& node) {
    const TypeInfo* info = Registry().Find(type);
    if (!info || info->kind != TypeKind::Struct) {
        Fault(node, TypeName(type) + " is not a registered struct");
        return;
    }
    ReadStructAs(*info, object, node, std::string());
}

void Session::ReadStructAs(const TypeInfo& info, void* object, const Node& node, const std::string& sharedName) {
    if (!node.IsObject()) {
        Fault(node, "expected an object");
        return;
    }
    // The count spans the recursion through field.read, so it bounds structs that contain each
    // other. With MaxDepth at 64, the 64th nested struct enters with a count of 63 and is read;
    // the 65th enters with 64 and is refused.
    if (_structDepth >= MaxDepth) {
        Fault(node, "values nested deeper than " + std::to_string(MaxDepth) + " levels");
        return;
    }
    ++_structDepth;
    ReadFields(info, object, node, {}, nullptr, std::string());
    --_structDepth;
    Finish(info, object, node, sharedName);
}

// Walks the registered fields, not the keys of the entry, so the order in the file does not
// matter. `extraKey` is a key allowed without a field, "type" for a component. Structs and assets
// pass null for `overrides`, as variants set fields of components only.
void Session::ReadFields(const TypeInfo& info, void* object, const Node& node, std::string_view extraKey,
                         const std::vector<ObjectOverride>* overrides, const std::string& path) {
    // An unknown key is reported but does not stop the read: the known fields are still filled.
    node.EachKey([&](std::string_view key) {
        if (key != extraKey && !info.FindField(key)) Fault(node.Get(key), "unknown field");
    });
    for (const FieldInfo& field : info.fields) {
        Node value = node.Get(field.name);
        if (overrides && !overrides->empty()) {
            // The outermost variant wins; the ones it shadows count as applied.
            const std::string key = info.name + "/" + field.name;
            bool overridden = false;
            for (const ObjectOverride& override : *overrides) {
                if (!override.entry.Has(key)) continue;
                // The loop goes on after the winner is found. A shadowed key left unmarked would
                // be reported by ReportUnusedOverrides as one that no component took.
                override.layer->usedKeys.insert(path + '\n' + key);
                if (!overridden) value = override.entry.Get(key);
                overridden = true;
            }
        }
        const bool required = field.required && !_data.lenient;
        // A missing value leaves the field as the object was created with it. Null differs: it is
        // refused for a required field and handed to the codec otherwise.
        if (value.IsMissing()) {
            if (required) Fault(value, "missing required field");
            continue;
        }
        if (value.IsNull() && required) {
            Fault(value, "must not be null");
            continue;
        }
        // A codec that throws costs its own field only; the message lands at that value and the
        // next field is read as usual.
        try {
            field.read(object, value, *this);
        } catch (const std::exception& e) {
            Fault(value, e.what());
        }
    }
}

// Hooks run at once, even when some fields had faults, and one that throws does not stop the next.
// The checks wait in the queue because they may look at references, which are not assigned yet.
void Session::Finish(const TypeInfo& info, void* object, const Node& node, const std::string& sharedName) {
    if (!info.afterRead.empty()) {
        InstanceContext context(*this, node.File(), node.Pointer(), sharedName);
        for (const auto& hook : info.afterRead) {
            try {
                hook(object, context);
            } catch (const std::exception& e) {
                context.FaultAt("", e.what());
            }
        }
    }
    // Lenient drops the checks but not the hooks above, which get a mutable object and can change
    // it.
    if (info.checks.empty() || _data.lenient) return;
    PendingCheck check{&info, object, node.File(), std::string(node.Pointer()), sharedName};
    // A temporary goes away before the reference pass: check it now.
    if (_temporary > 0) {
        // Nothing is queued for this check, so CopyComponent could not repeat it for a copy. The
        // component has to be read again for a variant.
        if (_recording) _recording->copyable = false;
        RunCheck(check);
    } else {
        // Recorded before the push, while the size is still the index the check is about to get.
        Record(_checks.size(), object, false);
        _checks.push_back(std::move(check));
    }
}

// `value` is written on success only, so after false the caller still has what it passed in.
bool Session::ReadEnum(std::type_index type, const Node& node, long long& value) {
    const TypeInfo* info = Registry().Find(type);
    if (!info || info->kind != TypeKind::Enum) {
        Fault(node, TypeName(type) + " is not a registered enum");
        return false;
    }
    // Only a fault lists the names: an enum is read for nearly every mesh.
    auto names = [info] {
        std::string all;
        for (const auto& [name, v] : info->enumValues) all += (all.empty() ? "" : ", ") + name;
        return all;
    };
    if (!node.IsString()) {
        Fault(node, "expected one of: " + names());
        return false;
    }
    for (const auto& [name, v] : info->enumValues) {
        if (name == node.AsString()) {
            value = v;
            return true;
        }
    }
    Fault(node, "unknown value " + Quote(node.AsString()) + " (expected one of: " + names() + ")");
    return false;
}

// Builds the asset on demand, so an asset whose fields name others leads back here. Faults in the
// reference go to the referring node, those inside the asset to its own file.
std::shared_ptr<DataAsset> Session::ReadAsset(const Node& node, std::type_index wanted,
                                              const std::function<bool(const DataAsset&)>& isWanted) {
    if (!node.IsObject() || !node.Has("asset")) {
        Fault(node, R"(expected an asset reference {"asset": "name"})");
        return nullptr;
    }
    bool clean = true;
    for (const std::string& key : node.Keys())
        if (key != "asset") {
            Fault(node.Get(key), "unknown field");
            clean = false;
        }
    const Node nameNode = node.Get("asset");
    if (!nameNode.IsString()) {
        Fault(nameNode, "expected a string");
        return nullptr;
    }
    // Tested after the name, so an extra key and a bad name are both reported in one load.
    if (!clean) return nullptr;
    const std::string& name = nameNode.AsString();
    auto it = _data.assets.find(name);
    if (it == _data.assets.end()) {
        Fault(node, "dangling reference: no asset " + Quote(name));
        return nullptr;
    }
    // Does nothing unless the asset is pending. When two assets name each other, the inner read
    // finds the outer one still being built, so `isWanted` may be given an asset whose fields are
    // not filled yet.
    BuildAsset(it->first, it->second);
    std::shared_ptr<DataAsset> asset = it->second.asset;
    if (!asset) return nullptr;  // its own file has the message
    if (!isWanted(*asset)) {
        const DataAsset& made = *asset;
        Fault(node, "asset " + Quote(name) + " is a " + TypeName(typeid(made)) + ", not a " + TypeName(wanted));
        return nullptr;
    }
    return asset;
}

// A resource is written by name, a struct either by name through its shared key or in place. Named
// values come from the cache behind LoadShared, so two fields with the same name share one object.
std::shared_ptr<void> Session::ReadShared(std::type_index type, const Node& node) {
    const TypeInfo* info = Registry().Find(type);
    // Called only where `info` is set and the node has `key`. Any other key beside it gives null,
    // so a shared name cannot be mixed with fields written in place.
    auto named = [&](const std::string& key) -> std::shared_ptr<void> {
        bool clean = true;
        node.EachKey([&](std::string_view other) {
            if (other == key) return;
            Fault(node.Get(other), "unknown field");
            clean = false;
        });
        const Node nameNode = node.Get(key);
        if (!nameNode.IsString()) {
            Fault(nameNode, "expected a string");
            return nullptr;
        }
        return clean ? LoadShared(*info, nameNode.AsString(), &node) : nullptr;
    };
    if (info && info->kind == TypeKind::Resource) {
        if (!node.IsObject() || !node.Has(info->resourceKey)) {
            Fault(node, "expected {" + Quote(info->resourceKey) + ": \"name\"}");
            return nullptr;
        }
        return named(info->resourceKey);
    }
    if (info && info->kind == TypeKind::Struct) {
        if (!info->sharedKey.empty() && node.IsObject() && node.Has(info->sharedKey)) return named(info->sharedKey);
        // Each reading makes its own value, so a copy, which would share it, is not the same.
        if (_recording) _recording->copyable = false;
        // createShared returns the owner and sets `object` to the address the fields are written
        // to. The value is returned even when reading it had faults.
        void* object = nullptr;
        std::shared_ptr<void> value = info->createShared(object);
        ReadStructAs(*info, object, node, std::string());
        return value;
    }
    Fault(node, TypeName(type) + " is not a registered struct or resource");
    return nullptr;
}

// Checks the form only and looks nothing up. On false the request may be partly filled, so callers
// must go by the result.
bool Session::ParseReference(const Node& node, ReferenceRequest& request) {
    // Equal answers cover both mistakes: neither key present, or both.
    if (!node.IsObject() || node.Has("ref") == node.Has("template")) {
        Fault(node, ReferenceForms);
        return false;
    }
    bool clean = true;
    node.EachKey([&](std::string_view key) {
        if (key == "ref" || key == "template" || key == "component") return;
        Fault(node.Get(key), "unknown field");
        clean = false;
    });
    if (node.Has("ref")) {
        const Node path = node.Get("ref");
        if (!path.IsString() || path.AsString().empty()) {
            Fault(path, "expected an object path");
            return false;
        }
        // The scope is -1 while assets and shared files are read. They belong to no object tree,
        // so a path would have no root to start from.
        if (_scope < 0) {
            Fault(path, "only templates can be referred to from here");
            return false;
        }
        request.path = path.AsString();
    } else {
        const Node name = node.Get("template");
        if (!name.IsString()) {
            Fault(name, "expected a string");
            return false;
        }
        request.templateName = name.AsString();
    }
    if (node.Has("component")) {
        const Node component = node.Get("component");
        if (!component.IsString()) {
            Fault(component, "expected a string");
            return false;
        }
        request.component = component.AsString();
    }
    request.at = node;
    return clean;
}

void Session::DeferReference(ReferenceRequest request) {
    // A temporary is gone before the reference pass would assign to the reference inside it.
    if (_temporary > 0) {
        Fault(request.at, "references cannot be read through a property");
        return;
    }
    // Must come before the push: it needs the coming index, and request.ref before the request is
    // moved from.
    Record(_references.size(), request.ref, true);
    _references.push_back({std::move(request), _scope});
}

// "Ship/Deck/Lamp" looks for a root named "Ship" and asks its transform for "Deck/Lamp"; "Ship"
// alone gives the root. The first live root with the name decides: if the rest is not below it, a
// later root of the same name is not tried.
GameObject* Session::FindInScope(const Scope& scope, const std::string& path) const {
    const std::size_t slash = path.find('/');
    const std::string_view first = std::string_view(path).substr(0, slash);
    for (const Ref<GameObject>& rootRef : scope.roots) {
        GameObject* root = rootRef.Get();
        if (!root || root->name() != first) continue;
        if (slash == std::string::npos) return root;
        Transform* found = root->transform().Find(std::string_view(path).substr(slash + 1));
        return found ? &found->gameObject() : nullptr;
    }
    return nullptr;
}

// Must run after building, when targets in any file can be found. A reference that fails gets its
// message and stays unassigned, and the others go on.
void Session::ResolveReferences() {
    for (PendingReference& pending : _references) {
        ReferenceRequest& request = pending.request;
        GameObject* target = nullptr;
        // An empty path means the template form, even with an empty name, since ParseReference
        // refuses an empty path but accepts an empty template name.
        if (!request.templateName.empty() || request.path.empty()) {
            auto it = _data.templates.find(request.templateName);
            if (it == _data.templates.end()) {
                Fault(request.at, "dangling reference: no template " + Quote(request.templateName));
                continue;
            }
            target = it->second.root.Get();
            if (!target) continue;  // the template failed; its file has the message
        } else {
            // Not -1 here, because ParseReference refuses a path outside a scope.
            const Scope& scope = _scopes.at(static_cast<std::size_t>(pending.scope));
            target = FindInScope(scope, request.path);
            if (!target) {
                Fault(request.at, "dangling reference: no object " + Quote(request.path) + " in this " + scope.what);
                continue;
            }
        }
        Object* picked = nullptr;
        if (!request.component.empty()) {
            const TypeInfo* named = Registry().Find(request.component);
            if (!named) {
                Fault(request.at.Get("component"), "unknown type " + Quote(request.component));
                continue;
            }
            if (named->kind != TypeKind::Component) {
                Fault(request.at.Get("component"), Quote(request.component) + " is not a component type");
                continue;
            }
            Component* candidate = named->findComponent(*target);
            if (!candidate) {
                Fault(request.at, "wrong component type: " + Describe(*target) + " has no " + named->name);
                continue;
            }
            // findComponent shows that the object has the named type; this shows that the field
            // can hold it.
            if (!request.accepts(*candidate)) {
                Fault(request.at,
                      "wrong component type: expected a " + TypeName(request.wanted) + ", not " + named->name);
                continue;
            }
            picked = candidate;
        } else {
            picked = request.pick(*target);
            if (!picked) {
                Fault(request.at, "wrong component type: " + Describe(*target) + " has no " + TypeName(request.wanted));
                continue;
            }
        }
        request.assign(picked);
    }
    // BuiltComponent::references holds indexes into this queue, so no variant may be copied from a
    // base recorded before this point.
    _references.clear();
}

void Session::RunCheck(const PendingCheck& check) {
    InstanceContext context(*this, check.file, check.pointer, check.sharedName);
    for (const auto& run : check.type->checks) {
        try {
            run(check.object, context);
        } catch (const std::exception& e) {
            context.FaultAt("", std::string("check failed: ") + e.what());
        }
    }
}

void Session::RunChecks() {
    // Index loop: nothing adds checks here, but keep it safe against that.
    for (std::size_t i = 0; i < _checks.size(); ++i) RunCheck(_checks[i]);
    // The same holds for the indexes in BuiltComponent::checks.
    _checks.clear();
}

// For Lamp under Deck under Ship the loop puts "Deck/" and then "Ship/" in front, giving
// "Ship/Deck/Lamp". It breaks at the topmost ancestor so that `t` still names it for the template
// lookup; `t` is null for an object without a parent.
std::string Session::Describe(const GameObject& object) const {
    auto named = _data.templateNames.find(IdKey(object.Id()));
    if (named != _data.templateNames.end()) return "template " + Quote(named->second);
    std::string path = object.name();
    const Transform* t = object.transform().Parent();
    for (; t; t = t->Parent()) {
        path.insert(0, t->gameObject().name() + "/");
        if (!t->Parent()) break;
    }
    std::string described = Quote(path);
    if (t) {
        auto root = _data.templateNames.find(IdKey(t->gameObject().Id()));
        if (root != _data.templateNames.end()) described += " in template " + Quote(root->second);
    }
    return described;
}

}  // namespace Platform::Content::detail
