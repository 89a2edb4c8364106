#pragma once
// The find-or-create step shared by Singleton and SingletonDestroy. Callers hold
// their type's lock around it.

#include <string>
#include <typeinfo>

#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Runtime.h"

namespace Extension::ServiceLookup {

// "SINGLETON SceneComponents.LevelManager": the name of an object made by the lookup.
std::string ServiceObjectName(const std::type_info& type);

// The live `instance`, else the first active T in the loaded scenes, else a new
// object carrying a fresh T. `instance` is updated to what is returned.
template <class T>
T& FindOrCreate(Platform::Ref<T>& instance) {
    if (T* live = instance.Get()) return *live;
    Platform::Runtime& runtime = Platform::Runtime::Current();
    if (T* found = runtime.FindObjectOfType<T>()) {
        instance = Platform::Ref<T>(found);
        return *found;
    }
    Platform::GameObject& object = Platform::GameObject::Create(ServiceObjectName(typeid(T)));
    // Awake runs inside AddComponent (outside a scene build), so a service's own
    // set-up is done before the caller sees it.
    T& created = object.template AddComponent<T>();
    instance = Platform::Ref<T>(created);
    return created;
}

}  // namespace Extension::ServiceLookup
