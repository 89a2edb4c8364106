/*
 * Hands out object ids from a slot table and takes them back. The slot freed last is reused first,
 * and each release raises its generation, so ids given out earlier stop matching.
 */
#include "platform/scene/Object.h"

namespace Platform {

ObjectRegistry::ObjectRegistry() {
    _slots.reserve(4096);
    _slots.emplace_back();  // index 0 means none
}

ObjectRegistry& ObjectRegistry::Instance() {
    static ObjectRegistry registry;
    return registry;
}

ObjectId ObjectRegistry::Register(Object* object) {
    std::uint32_t index;
    if (!_free.empty()) {
        index = _free.back();
        _free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(_slots.size());
        _slots.emplace_back();
    }
    _slots[index].Pointer = object;
    ++_live;
    ++_registered;
    return ObjectId{index, _slots[index].Generation};
}

void ObjectRegistry::Unregister(ObjectId id) {
    if (id.Index == 0 || id.Index >= _slots.size()) return;
    Slot& slot = _slots[id.Index];
    // A repeated release of the same id stops here, so its slot isn't put on the free list twice.
    if (slot.Generation != id.Generation) return;
    slot.Pointer = nullptr;
    ++slot.Generation;
    _free.push_back(id.Index);
    --_live;
}

}  // namespace Platform
