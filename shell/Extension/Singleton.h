#pragma once
// Base of the scene-spanning services (LevelManager, MoneyManager, ...):
//   class LevelManager : public Extension::Singleton<LevelManager> { ... };
// Instance() finds the service in the loaded scenes or creates it, and marks it
// to survive scene loads on every access, so a service authored in a scene is
// kept from the moment someone first asks for it.

#include <memory>
#include <mutex>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Runtime.h"
#include "shell/Extension/ServiceLookup.h"

namespace Extension {

template <class T>
class Singleton : public Platform::Behaviour {
public:
    // Never none: a missing service is created, with only its constructor defaults.
    static T& Instance() {
        std::lock_guard guard(_lock);
        T& instance = ServiceLookup::FindOrCreate(_instance);
        Platform::Runtime::Current().Scenes().DontDestroyOnLoad(instance.gameObject());
        return instance;
    }

    std::unique_ptr<Platform::Component> Clone() const override {
        return std::make_unique<T>(static_cast<const T&>(*this));
    }

protected:
    Singleton() = default;
    Singleton(const Singleton&) = default;

private:
    static inline Platform::Ref<T> _instance;  // reads as none once its object is gone
    // Recursive: a service's Awake runs inside the lookup and may ask for itself.
    static inline std::recursive_mutex _lock;
};

}  // namespace Extension
