/*
 * Creates, clones, finds and switches scene objects and attaches their components. Cloning has a
 * fixed order: CloneTree copies the tree inside the template scene and maps old ids to new ones,
 * Instantiate redirects the copied Refs through that map, and only then does the tree move to its
 * target scene and enter play. Play hooks hang on _inPlay: Attach calls them at once on a playing
 * object, while a cloned tree gets them from EnterPlayRecursive. Destroy only passes requests to
 * the runtime.
 */
#include "platform/scene/GameObject.h"

#include <unordered_map>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Scene.h"

namespace Platform {

GameObject::GameObject(std::string name, Scene* scene) : _name(std::move(name)), _scene(scene) {
    auto transform = std::make_unique<Transform>();
    transform->_gameObject = this;
    _transform = transform.get();
    // The transform must stay entry 0: cloning and the destructor both count on it.
    _components.push_back(std::move(transform));
}

GameObject::~GameObject() {
    // Components go in reverse order; the transform (first) goes last.
    while (_components.size() > 1) _components.pop_back();
    _components.clear();
}

GameObject& GameObject::Create(std::string name, Scene* scene) {
    Runtime& runtime = Runtime::Current();
    Scene& target = scene ? *scene : runtime.Scenes().ActiveScene();
    GameObject& object = runtime.NewObject(std::move(name), target);
    // Set before the caller adds anything, so Attach runs OnEnterPlay for each component as it
    // arrives.
    if (target.IsPlaying()) object._inPlay = true;
    return object;
}

namespace {

// Copies `source`'s object (not yet playing) and its subtree; records every
// old id -> new id so references can be redirected.
GameObject& CloneTree(const GameObject& source, Scene& scene, Transform* parent,
                      std::unordered_map<std::uint64_t, ObjectId>& ids) {
    // Index in the high half, generation in the low: index 5, generation 2 gives
    // 0x0000000500000002. Instantiate packs its lookup key the same way, and the two must stay in
    // step.
    auto key = [](ObjectId id) { return (std::uint64_t{id.Index} << 32) | id.Generation; };
    Runtime& runtime = Runtime::Current();
    GameObject& copy = runtime.NewObject(source.name(), scene);
    copy.SetTag(source.tag());
    copy.SetActive(source.ActiveSelf());
    ids[key(source.Id())] = copy.Id();
    Transform& t = copy.transform();
    t.SetLocalPosition(source.transform().LocalPosition());
    t.SetLocalRotation(source.transform().LocalRotation());
    t.SetLocalScale(source.transform().LocalScale());
    ids[key(source.transform().Id())] = t.Id();
    if (parent) t.SetParent(parent, false);
    const auto& components = source.Components();
    // Starts at 1 because the constructor already made the copy's transform, whose values and id
    // are handled above.
    for (std::size_t i = 1; i < components.size(); ++i) {
        Component& added = copy.AddComponent(components[i]->Clone());
        ids[key(components[i]->Id())] = added.Id();
    }
    for (int i = 0; i < source.transform().ChildCount(); ++i)
        CloneTree(source.transform().GetChild(i).gameObject(), scene, &t, ids);
    return copy;
}

}  // namespace

GameObject& GameObject::Instantiate(const GameObject& original, Transform* parent) {
    Runtime& runtime = Runtime::Current();
    Scene& templates = runtime.Scenes().TemplateScene();
    std::unordered_map<std::uint64_t, ObjectId> ids;
    RefRemap remap;
    GameObject* root = nullptr;
    {
        // Refs register themselves only while this scope is open; temporary ones drop out again
        // when destroyed.
        RefRemap::Scope scope(remap);
        // Built in the template scene, so nothing plays before references are fixed.
        root = &CloneTree(original, templates, nullptr, ids);
    }
    for (RefBase* ref : remap.Tracked()) {
        const ObjectId id = ref->Id();
        auto it = ids.find((std::uint64_t{id.Index} << 32) | id.Generation);
        // A Ref to something outside the copied tree has no entry and keeps its id, so the copy
        // shares that target with the original.
        if (it != ids.end()) ref->SetId(it->second);
    }
    Scene& target = parent ? *parent->gameObject().scene() : runtime.Scenes().ActiveScene();
    // Comes before play starts, so the hooks already see the final scene and parent.
    root->SetSceneRecursive(&target);
    if (parent) root->transform().SetParent(parent, false);
    if (target.IsPlaying()) {
        runtime.BeginBatch();
        root->EnterPlayRecursive();
        runtime.EndBatch();
    }
    return *root;
}

GameObject& GameObject::Instantiate(const GameObject& original, glm::vec3 position, glm::quat rotation,
                                    Transform* parent) {
    // Placed before it plays, so Awake already sees the final pose.
    Runtime& runtime = Runtime::Current();
    // The inner Instantiate may open and close a batch of its own; this outer one is still open
    // when the pose is set.
    runtime.BeginBatch();
    GameObject& copy = Instantiate(original, parent);
    copy.transform().SetPositionAndRotation(position, rotation);
    runtime.EndBatch();
    return copy;
}

void GameObject::Destroy(GameObject& object) { Runtime::Current().RequestDestroy(object); }
void GameObject::Destroy(Component& component) { Runtime::Current().RequestDestroy(component); }

GameObject* GameObject::Find(std::string_view name) {
    for (const auto& object : Runtime::Current().Objects())
        if (object && object->_inPlay && object->_name == name && object->ActiveInHierarchy() &&
            !object->_destroyPending)
            return object.get();
    return nullptr;
}

bool GameObject::ActiveInHierarchy() const { return _transform->ActiveInHierarchy(); }

void GameObject::SetActive(bool active) {
    if (active == _activeSelf) return;
    // Must be read before the flag changes, since NotifyActiveChanged compares it with the new
    // state.
    const bool wasActive = ActiveInHierarchy();
    _activeSelf = active;
    _transform->MarkActiveDirty();
    NotifyActiveChanged(wasActive);
}

void GameObject::NotifyActiveChanged(bool wasActive) {
    const bool now = ActiveInHierarchy();
    // Under an inactive parent, switching the own flag changes nothing in the hierarchy, so no
    // hook runs.
    if (now == wasActive || !_inPlay) return;
    // Parents first, then children whose own flag lets the change through.
    std::vector<GameObject*> stack{this};
    while (!stack.empty()) {
        GameObject* object = stack.back();
        stack.pop_back();
        for (std::size_t i = 0; i < object->_components.size(); ++i) object->_components[i]->OnActiveChanged(now);
        // Pushed last to first, so the stack pops children in order: for 0, 1, 2 the push order is
        // 2, 1, 0.
        for (int c = object->_transform->ChildCount() - 1; c >= 0; --c) {
            GameObject& child = object->_transform->GetChild(c).gameObject();
            if (child._activeSelf) stack.push_back(&child);
        }
    }
}

Component& GameObject::Attach(std::unique_ptr<Component> component) {
    // The owner is set before OnEnterPlay, so the hook can already use gameObject() and
    // transform().
    component->_gameObject = this;
    Component& ref = *component;
    _components.push_back(std::move(component));
    if (_inPlay) ref.OnEnterPlay();
    return ref;
}

void GameObject::SetSceneRecursive(Scene* scene) {
    _scene = scene;
    for (int i = 0; i < _transform->ChildCount(); ++i) _transform->GetChild(i).gameObject().SetSceneRecursive(scene);
}

void GameObject::EnterPlayRecursive() {
    // An object already in play doesn't get its hooks twice, but its children are still visited.
    if (!_inPlay) {
        _inPlay = true;
        // Index loop: a hook may add components to this object.
        for (std::size_t i = 0; i < _components.size(); ++i) _components[i]->OnEnterPlay();
    }
    for (int i = 0; i < _transform->ChildCount(); ++i) _transform->GetChild(i).gameObject().EnterPlayRecursive();
}

}  // namespace Platform
