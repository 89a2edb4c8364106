#pragma once
// A component is a piece of a game object: its transform, a collider, a sound
// source, a behaviour. Engine modules (physics, audio, ...) learn about the
// components they serve through the play hooks below.

#include <memory>
#include <string>

#include "platform/scene/Object.h"
#include "platform/scene/RunState.h"

namespace Platform {

class GameObject;
class Transform;

class Component : public Object {
public:
    Component() = default;
    Component(const Component&) = default;  // the copy belongs to no object yet
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    GameObject& gameObject() const { return **_gameObject; }
    Transform& transform() const;
    bool HasGameObject() const { return *_gameObject != nullptr; }

    // A copy of this component for a clone of its object. References inside the
    // copy are redirected by the instantiation (see RefRemap).
    virtual std::unique_ptr<Component> Clone() const = 0;
    // Type name for messages, e.g. "Teeth.Systems.HammerUc" style names of behaviours.
    virtual std::string TypeName() const;

    // Engine-side hooks. EnterPlay runs once when the object joins a playing
    // scene (instantiated or loaded; never for templates), ExitPlay when it is
    // destroyed. ActiveChanged runs when the object's active-in-hierarchy flips.
    virtual void OnEnterPlay() {}
    virtual void OnExitPlay() {}
    virtual void OnActiveChanged(bool /*activeInHierarchy*/) {}

private:
    friend class GameObject;
    RunState<GameObject*> _gameObject;  // the owner: set when attached, never copied
};

// Cloneable<Derived, Base>: gives Derived its Clone() by copy construction.
template <class Derived, class Base = Component>
class Cloneable : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

}  // namespace Platform
