#pragma once
// A scene object: a name, a tag, an active flag, a transform and components.
// Objects are owned by the runtime's object store; destroy is deferred to the
// end of the frame, after which every Ref to the object reads as none.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

namespace Platform {

class Scene;

class GameObject final : public Object {
public:
    GameObject(std::string name, Scene* scene);
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    // A new object in `scene` (the active scene when null). Awake runs for its
    // behaviours as they are added, when the scene is playing.
    static GameObject& Create(std::string name, Scene* scene = nullptr);
    // A copy of `original`'s tree (templates included) in the active scene, or
    // under `parent` when given. References inside the tree point into the copy.
    static GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
    static GameObject& Instantiate(const GameObject& original, glm::vec3 position, glm::quat rotation,
                                   Transform* parent = nullptr);
    // Deferred to the end of the frame: the object and its children go.
    static void Destroy(GameObject& object);
    // Deferred as well: the component goes (never the transform).
    static void Destroy(Component& component);
    // The first active object of this name in the loaded scenes, or nullptr.
    static GameObject* Find(std::string_view name);

    const std::string& name() const { return _name; }
    void SetName(std::string name) {
        _name = std::move(name);
        ++s_renames;
    }
    // Moves with every SetName: a lookup by name that kept its answer knows when to look again.
    static std::uint64_t Renames() { return s_renames; }
    const std::string& tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    Transform& transform() { return *_transform; }
    const Transform& transform() const { return *_transform; }
    Scene* scene() const { return _scene; }
    bool IsDestroyPending() const { return _destroyPending; }
    // Playing objects run hooks; template objects never do.
    bool IsInPlay() const { return _inPlay; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }
    Component& AddComponent(std::unique_ptr<Component> component) { return Attach(std::move(component)); }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : _components)
            if (auto* typed = dynamic_cast<T*>(c.get())) return typed;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : _components)
            if (auto* typed = dynamic_cast<T*>(c.get())) out.push_back(typed);
    }
    // This object first, then its descendants depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (auto* found = GetComponent<T>()) return found;
        for (int i = 0; i < _transform->ChildCount(); ++i)
            if (auto* found = _transform->GetChild(i).gameObject().GetComponentInChildren<T>(includeInactive))
                return found;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        GetComponents<T>(out);
        for (int i = 0; i < _transform->ChildCount(); ++i)
            _transform->GetChild(i).gameObject().GetComponentsInChildren<T>(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

private:
    friend class Runtime;
    friend class Transform;
    friend class SceneManager;
    Component& Attach(std::unique_ptr<Component> component);
    void SetSceneRecursive(Scene* scene);
    void EnterPlayRecursive();
    void NotifyActiveChanged(bool wasActive);

    std::string _name;
    inline static std::uint64_t s_renames = 0;
    std::string _tag = "Untagged";
    bool _activeSelf = true;
    bool _destroyPending = false;
    bool _inPlay = false;
    std::size_t _storeIndex = 0;  // where the runtime keeps it (Runtime::Objects())
    Scene* _scene = nullptr;
    Transform* _transform = nullptr;  // also the first entry of _components
    std::vector<std::unique_ptr<Component>> _components;
};

}  // namespace Platform
