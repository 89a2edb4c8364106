#pragma once
// Ref<T>: a handle to an engine object that reads as none once the object is
// destroyed. Game code keeps Refs, never raw pointers, to objects it does not own.
//
// While a template is being instantiated, every Ref copied into the new tree is
// tracked so that references pointing inside the template can be redirected to
// the copy afterwards (see RefRemap).

#include <algorithm>
#include <type_traits>
#include <vector>

#include "platform/scene/Object.h"

namespace Platform {

class RefBase;

// Active only during Instantiate: collects the Refs constructed by cloning.
class RefRemap {
public:
    static RefRemap* Active() { return _active; }
    void Track(RefBase* ref) { _refs.push_back(ref); }
    void Untrack(RefBase* ref) {
        auto it = std::find(_refs.rbegin(), _refs.rend(), ref);
        if (it != _refs.rend()) _refs.erase(std::next(it).base());
    }
    const std::vector<RefBase*>& Tracked() const { return _refs; }

    // Scope guard: RefRemap remap; { RefRemap::Scope scope(remap); clone...; }
    class Scope {
    public:
        explicit Scope(RefRemap& remap) : _previous(_active) { _active = &remap; }
        ~Scope() { _active = _previous; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        RefRemap* _previous;
    };

private:
    static inline thread_local RefRemap* _active = nullptr;
    std::vector<RefBase*> _refs;
};

class RefBase {
public:
    RefBase() = default;
    explicit RefBase(ObjectId id) : _id(id) {}
    RefBase(const RefBase& other) : _id(other._id) { TrackIfCloning(); }
    RefBase(RefBase&& other) noexcept : _id(other._id) { TrackIfCloning(); }
    RefBase& operator=(const RefBase& other) = default;
    RefBase& operator=(RefBase&& other) noexcept = default;
    ~RefBase() {
        if (RefRemap* remap = RefRemap::Active()) remap->Untrack(this);
    }

    ObjectId Id() const { return _id; }
    void SetId(ObjectId id) { _id = id; }
    Object* Resolve() const { return ObjectRegistry::Instance().Resolve(_id); }
    bool IsAlive() const { return Resolve() != nullptr; }
    void Reset() { _id = {}; }

private:
    void TrackIfCloning() {
        if (RefRemap* remap = RefRemap::Active()) remap->Track(this);
    }
    ObjectId _id{};
};

template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : RefBase(object ? static_cast<const Object*>(object)->Id() : ObjectId{}) {}
    Ref(T& object) : RefBase(static_cast<const Object&>(object).Id()) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : RefBase(other) {}

    // The object, or nullptr once it is gone.
    T* Get() const {
        Object* object = Resolve();
        return object ? static_cast<T*>(object) : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return IsAlive(); }

    // A typed view of a Ref to a base class; none when the object is of another type.
    template <class U>
    static Ref<T> Cast(const Ref<U>& other) {
        return Ref<T>(dynamic_cast<T*>(other.Get()));
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Id() == b.Id(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }
};

}  // namespace Platform
