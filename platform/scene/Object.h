#pragma once
// Every engine object (game objects and their components) has an ObjectId in one
// registry (see ObjectId.h).

#include <cstdint>
#include <vector>

#include "platform/scene/ObjectId.h"

namespace Platform {

class Object;

class ObjectRegistry {
public:
    static ObjectRegistry& Instance();

    ObjectId Register(Object* object);
    void Unregister(ObjectId id);
    // The live object with this id, or nullptr once it has been destroyed.
    Object* Resolve(ObjectId id) const {
        if (id.Index == 0 || id.Index >= _slots.size()) return nullptr;
        const Slot& slot = _slots[id.Index];
        return slot.Generation == id.Generation ? slot.Pointer : nullptr;
    }
    std::size_t LiveCount() const { return _live; }
    // Objects ever registered: it moves whenever an object or component is made.
    std::uint64_t Registered() const { return _registered; }

private:
    ObjectRegistry();
    struct Slot {
        Object* Pointer = nullptr;
        std::uint32_t Generation = 1;
    };
    std::vector<Slot> _slots;
    std::vector<std::uint32_t> _free;
    std::size_t _live = 0;
    std::uint64_t _registered = 0;
};

class Object {
public:
    Object() : _id(ObjectRegistry::Instance().Register(this)) {}
    // A copy is a new object: it registers as a fresh one does and takes nothing over.
    Object(const Object&) : Object() {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() { ObjectRegistry::Instance().Unregister(_id); }

    ObjectId Id() const { return _id; }

private:
    ObjectId _id;
};

}  // namespace Platform
