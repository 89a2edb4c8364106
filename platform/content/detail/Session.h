#pragma once
// One pass of reading content: the load of all templates and assets, the check
// build of one scene, or the real build of a scene at run time. It implements
// what codecs may ask (ReadContext), queues references and checks, and resolves
// and runs them at the end.

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/content/ReadContext.h"
#include "platform/content/TypeInfo.h"
#include "platform/content/TypeRegistry.h"
#include "platform/content/detail/LibraryData.h"

namespace Platform {
class Scene;
class Transform;
}  // namespace Platform

namespace Platform::Content::detail {

// The "set" and "add" of one variant file.
struct OverrideLayer {
    Node set;  // object path -> {"tag": ..., "position": ..., "Type/field": ...}
    Node add;  // object path -> {"behaviours": [...], "children": [...]}
    std::set<std::string> matchedSet;
    std::set<std::string> matchedAdd;
    std::set<std::string> usedKeys;  // path + '\n' + key
};

class Session final : public ReadContext {
public:
    static constexpr int MaxDepth = 64;                 // objects and structs nested deeper are refused
    static constexpr std::size_t MaxVariantChain = 16;  // variants of variants, from a template down to its base

    Session(LibraryData& data, FaultList& faults);

    // ReadContext
    void Fault(const Node& at, std::string rule) override;
    std::string TypeName(std::type_index type) const override;
    void ReadStruct(std::type_index type, void* object, const Node& node) override;
    bool ReadEnum(std::type_index type, const Node& node, long long& value) override;
    std::shared_ptr<DataAsset> ReadAsset(const Node& node, std::type_index wanted,
                                         const std::function<bool(const DataAsset&)>& isWanted) override;
    std::shared_ptr<void> ReadShared(std::type_index type, const Node& node) override;
    bool ParseReference(const Node& node, ReferenceRequest& request) override;
    void DeferReference(ReferenceRequest request) override;
    void BeginTemporary() override { ++_temporary; }
    void EndTemporary() override { --_temporary; }

    // Building.
    void BuildTemplate(const std::string& name, TemplateEntry& entry);
    void BuildAsset(const std::string& name, AssetEntry& entry);
    // The shared value of a resource or shared struct named in a field (or, with
    // `at` null, listed in its folder); null when it failed.
    std::shared_ptr<void> LoadShared(const TypeInfo& info, const std::string& name, const Node* at);
    // The objects of a scene file into `scene`, as one reference scope.
    void BuildSceneObjects(const Document& document, Scene& scene);

    // The second pass, then the checks (skipped for run-time builds).
    void ResolveReferences();
    void RunChecks();

    // For messages: template "name" for a template root, else "A/B/C".
    std::string Describe(const GameObject& object) const;
    const TypeRegistry& Registry() const { return *_data.registry; }
    FaultList& Faults() { return _faults; }

private:
    struct Scope {
        std::vector<Ref<GameObject>> roots;
        const char* what;  // "scene" or "template", for messages
    };
    struct PendingReference {
        ReferenceRequest request;
        int scope;  // -1: templates only (assets, shared files)
    };
    struct PendingCheck {
        const TypeInfo* type;
        const void* object;
        std::string file;
        std::string pointer;
        std::string sharedName;
    };
    struct ObjectOverride {
        OverrideLayer* layer;
        Node entry;
    };
    // How a template's component was made, so that a variant of the template can
    // copy it or read it again from the same entry.
    struct BuiltComponent {
        const Component* component = nullptr;
        const void* object = nullptr;  // the component as its registered type
        const TypeInfo* info = nullptr;
        std::string typeName;  // as its entry names it
        Node entry;            // its entry under "behaviours"
        bool first = false;    // the first of its type on its object: variant entries set it
        // Whether a copy is the same as reading it again: every reference and check
        // queued while reading lies inside it, and it holds no value of its own on the heap.
        bool copyable = true;
        std::vector<std::size_t> references;  // into _references
        std::vector<std::size_t> checks;      // into _checks
    };
    // A template's objects depth first, as they were made.
    struct BuiltObject {
        GameObject* object = nullptr;
        std::string path;
        int depth = 0;
        std::vector<Node> overrides;  // the variant entries it took, outermost first
        bool rotationRead = false;
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // as read, before the transform normalises it
        std::vector<BuiltComponent> components;
    };
    struct BuiltTemplate {
        std::vector<BuiltObject> objects;
        std::size_t faults = 0;  // found while building it
    };
    struct PropertyValues {
        bool tag = false, active = false, position = false, rotation = false, scale = false;
        glm::quat rotationValue{1.0f, 0.0f, 0.0f, 0.0f};
    };

    // Reads the object properties present among `pick`'s answers onto a fresh object.
    template <class Pick>
    PropertyValues ReadProperties(GameObject& object, Pick&& pick);
    // A variant of a base built clean: a copy of the base with the variant's entries.
    void CopyVariant(const std::string& name, TemplateEntry& entry, const BuiltTemplate& base,
                     std::vector<OverrideLayer>& layers);
    // Whether copying `base` for `layer` comes out as building the variant from the files.
    bool CanCopy(const BuiltTemplate& base, const OverrideLayer& layer) const;
    Component* BuildComponent(const Node& entry, GameObject& object, const std::string& path,
                              const std::vector<ObjectOverride>& overrides, std::set<std::string>& seenTypes);
    void CopyComponent(const BuiltComponent& original, GameObject& object);
    // What the variants in `layers` add to the object at `path`, the base's own variant first.
    void ApplyAdds(std::vector<OverrideLayer>& layers, GameObject& object, const std::string& path, Scene& scene,
                   const std::vector<ObjectOverride>& overrides, std::set<std::string>& seenTypes, int depth);
    void BuildChildren(const Node& children, Transform& parent, const std::string& path, Scene& scene,
                       std::vector<OverrideLayer>* layers, int depth);
    BuiltObject* RecordOf(const GameObject& object);
    // Whether a variant names the template as its base: only those are recorded.
    bool IsBase(std::string_view name);
    void Record(std::size_t index, const void* target, bool reference);
    GameObject* BuildObject(const Node& node, Transform* parent, const std::string& parentPath, Scene& scene,
                            std::vector<OverrideLayer>* layers, int depth);
    void BuildComponents(const Node& list, GameObject& object, const std::string& path,
                         const std::vector<ObjectOverride>& overrides, std::set<std::string>& seenTypes);
    void ReadFields(const TypeInfo& info, void* object, const Node& node, std::string_view extraKey,
                    const std::vector<ObjectOverride>* overrides, const std::string& path);
    void ReadStructAs(const TypeInfo& info, void* object, const Node& node, const std::string& sharedName);
    void Finish(const TypeInfo& info, void* object, const Node& node, const std::string& sharedName);
    void ReportUnusedOverrides(std::vector<OverrideLayer>& layers);
    GameObject* FindInScope(const Scope& scope, const std::string& path) const;
    void RunCheck(const PendingCheck& check);

    LibraryData& _data;
    FaultList& _faults;
    std::vector<Scope> _scopes;
    int _scope = -1;
    int _temporary = 0;
    int _structDepth = 0;
    std::vector<PendingReference> _references;
    std::vector<PendingCheck> _checks;
    // Templates as built in this session, kept while templates are built.
    std::map<std::string, BuiltTemplate, std::less<>> _built;
    BuiltTemplate* _building = nullptr;         // the template being built when it is a base, else null
    std::set<std::string, std::less<>> _bases;  // the templates some variant names as its base
    bool _basesKnown = false;
    BuiltComponent* _recording = nullptr;  // the component being read, else null
};

}  // namespace Platform::Content::detail
