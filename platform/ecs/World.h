#pragma once
// A world of entities and their value components.
//
// A component is any copyable struct; an empty struct is a marker. Each entity holds at
// most one record of each kind. Records of one kind live in one dense array sorted by the
// creation order of their entities, which is the order every filter visits them in.
//
// Careful: adding or removing a kind may move the other records of that kind, so a
// reference from Add/Get is good until the next Add, Remove or Destroy touching that
// kind. Inside a filter loop, removals never move records (see Filter.h).

#include "platform/ecs/ComponentPool.h"
#include "platform/ecs/Entity.h"
#include "platform/ecs/Filter.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace Platform::Ecs {

class World {
public:
    World();
    // Destroys every entity and every component record.
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Calls fn(const World&) for every world alive now, oldest first. For snapshots
    // and script conditions that look at markers without being handed a world.
    template <class Fn>
    static void ForEachLiveWorld(Fn&& fn) {
        for (const World* world : LiveWorlds()) fn(*world);
    }

    // A fresh entity with no components. Slots of destroyed entities are reused,
    // with a new generation.
    Entity NewEntity();
    // Removes all the entity's components and frees its slot; a dead handle is ignored.
    void Destroy(Entity entity);
    bool IsAlive(Entity entity) const {
        return entity.Index < _slots.size() && _slots[entity.Index].Alive &&
               _slots[entity.Index].Generation == entity.Generation;
    }
    std::size_t EntityCount() const { return _alive; }

    // Add-or-get: the entity's record of kind T, or a new value-initialised one (every
    // field without an initialiser is zero). Throws std::invalid_argument for a dead handle.
    template <class T>
    T& Add(Entity entity) {
        const Slot& slot = AliveSlot(entity);
        return PoolOf<T>().GetOrAdd(entity, slot.Sequence);
    }
    // Same as Add; reads better where the record is expected to exist already.
    template <class T>
    T& Get(Entity entity) {
        return Add<T>(entity);
    }
    // The record if the entity holds one; never adds.
    template <class T>
    T* TryGet(Entity entity) {
        auto* pool = FindPool<T>();
        return pool != nullptr ? pool->Find(entity) : nullptr;
    }
    template <class T>
    bool Has(Entity entity) const {
        const auto* pool = FindPool<T>();
        return pool != nullptr && pool->Contains(entity);
    }
    // No-op if the entity does not hold T. The entity stays alive with no components.
    template <class T>
    void Remove(Entity entity) {
        if (auto* pool = FindPool<T>()) pool->Remove(entity);
    }

    // A live view of the entities that hold all of Ts, in their creation order. Cheap to
    // copy; keep it for the world's lifetime (systems take theirs in Init).
    template <class... Ts>
    Ecs::Filter<Ts...> Filter() {
        return Ecs::Filter<Ts...>(&PoolOf<Ts>()...);
    }

    // Room for `count` records of T, so that adding them later does not allocate.
    template <class T>
    void Reserve(std::size_t count) {
        PoolOf<T>().Reserve(count);
    }

    // Calls fn(name, count, isMarker) for every kind the world has seen, in the order the
    // kinds were first used by the process. `name` is the qualified C++ type name. For
    // snapshots and script conditions ("is there a ToothlessEvent?"); allocates nothing.
    template <class Fn>
    void ForEachKind(Fn&& fn) const {
        for (const auto& pool : _pools) {
            if (pool) fn(pool->KindName(), pool->Count(), pool->IsMarker());
        }
    }

private:
    struct Slot {
        std::uint32_t Generation = 1;
        bool Alive = false;
        std::uint64_t Sequence = 0;  // creation number of the entity living here
    };

    const Slot& AliveSlot(Entity entity) const {
        if (!IsAlive(entity)) ThrowDead();
        return _slots[entity.Index];
    }
    [[noreturn]] static void ThrowDead();
    // Maintained by the constructor and destructor (one thread, like the rest of the ecs).
    static std::vector<World*>& LiveWorlds();

    template <class T>
    detail::ComponentPool<T>& PoolOf() {
        std::size_t id = detail::KindId<T>();
        if (id >= _pools.size()) _pools.resize(id + 1);
        if (!_pools[id]) _pools[id] = std::make_unique<detail::ComponentPool<T>>();
        return static_cast<detail::ComponentPool<T>&>(*_pools[id]);
    }
    template <class T>
    detail::ComponentPool<T>* FindPool() const {
        std::size_t id = detail::KindId<T>();
        if (id >= _pools.size() || !_pools[id]) return nullptr;
        return static_cast<detail::ComponentPool<T>*>(_pools[id].get());
    }

    std::vector<Slot> _slots;
    std::vector<std::uint32_t> _free;                       // freed slots, reused last-in first-out
    std::vector<std::unique_ptr<detail::PoolBase>> _pools;  // by kind id; null if unused
    std::uint64_t _nextSequence = 1;
    std::size_t _alive = 0;
};

}  // namespace Platform::Ecs
