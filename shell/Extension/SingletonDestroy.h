#pragma once
// Base of the per-scene services (each operation's SoundManager, the office's
// LocationManager): found or created like Singleton, but never kept across a
// scene load, so the first access after a load finds the new scene's service
// (or creates an empty one).

#include <memory>
#include <mutex>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "shell/Extension/ServiceLookup.h"

namespace Extension {

template <class T>
class SingletonDestroy : public Platform::Behaviour {
public:
    static T& Instance() {
        std::lock_guard guard(_lock);
        return ServiceLookup::FindOrCreate(_instance);
    }

    std::unique_ptr<Platform::Component> Clone() const override {
        return std::make_unique<T>(static_cast<const T&>(*this));
    }

protected:
    SingletonDestroy() = default;
    SingletonDestroy(const SingletonDestroy&) = default;

private:
    static inline Platform::Ref<T> _instance;
    static inline std::recursive_mutex _lock;
};

}  // namespace Extension
