#pragma once
// Objects handed to a system group by type: the scene's camera, data asset, HUD
// behaviour, patient data. A system looks up what it needs in its Init.

#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace Platform::Ecs {

class SharedObjects {
public:
    // Keyed by T exactly: hand over `Put<Base>(derived)` to be found as Base. Handing a
    // second object of the same type replaces the first. The object must outlive the group.
    template <class T>
    void Put(T& object) {
        static_assert(!std::is_const_v<T>, "systems may change what they are handed");
        std::type_index key(typeid(T));
        for (auto& [type, pointer] : _objects) {
            if (type == key) {
                pointer = &object;
                return;
            }
        }
        _objects.emplace_back(key, &object);
    }

    // The object handed over as T, or nullptr.
    template <class T>
    T* Find() const {
        std::type_index key(typeid(T));
        for (const auto& [type, pointer] : _objects) {
            if (type == key) return static_cast<T*>(pointer);
        }
        return nullptr;
    }

    // The object handed over as T; throws std::logic_error naming T when there is none.
    template <class T>
    T& Require() const {
        if (T* object = Find<T>()) return *object;
        ThrowMissing(typeid(T));
    }

    std::size_t Count() const { return _objects.size(); }
    void Clear() { _objects.clear(); }

private:
    [[noreturn]] static void ThrowMissing(const std::type_info& type);

    std::vector<std::pair<std::type_index, void*>> _objects;
};

}  // namespace Platform::Ecs
