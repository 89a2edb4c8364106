#pragma once
// Dense storage of one component kind (a sparse set), kept in entity creation order.
//
// Internal to the ecs: game code reaches pools only through World and Filter.

#include "platform/ecs/Entity.h"
#include "platform/log/TypeName.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace Platform::Ecs::detail {

// Small dense numbers for component kinds, shared by every world of the process.
std::size_t NextKindId();

template <class T>
std::size_t KindId() {
    static const std::size_t id = NextKindId();
    return id;
}

// What World needs of a pool without knowing its kind.
class PoolBase {
public:
    static constexpr std::uint32_t Absent = UINT32_MAX;

    PoolBase(std::string kindName, bool isMarker) : _kindName(std::move(kindName)), _isMarker(isMarker) {}
    virtual ~PoolBase() = default;
    PoolBase(const PoolBase&) = delete;
    PoolBase& operator=(const PoolBase&) = delete;

    virtual void Remove(Entity entity) = 0;

    // Entities that hold this kind now (records removed during an iteration no longer count).
    std::size_t Count() const { return _entities.size() - _removed; }
    bool Contains(Entity entity) const {
        if (entity.Index >= _sparse.size()) return false;
        std::uint32_t at = _sparse[entity.Index];
        return at != Absent && _entities[at] == entity;
    }

    std::string_view KindName() const { return _kindName; }
    bool IsMarker() const { return _isMarker; }

    // Dense slots, including the ones emptied during an iteration.
    std::size_t Slots() const { return _entities.size(); }
    // Entity{} (generation 0) marks a slot emptied during an iteration.
    Entity EntityAt(std::size_t slot) const { return _entities[slot]; }
    // The dense slot of the live entity in slot `index` of the world, or Absent. Cheaper
    // than Contains: callers know the entity is alive, so its generation needs no check
    // (destroying an entity clears its entries in every pool).
    std::uint32_t SlotOfAlive(std::uint32_t index) const { return index < _sparse.size() ? _sparse[index] : Absent; }

    // While an iteration holds the pool, removals leave empty slots and additions go to
    // the end, so no record moves under a running loop. The last unlock tidies up.
    void Lock() { ++_locks; }
    void Unlock() {
        if (--_locks == 0 && (_removed > 0 || _unsorted)) Compact();
    }

protected:
    static constexpr std::size_t InitialEntities = 256;  // world slots the sparse index covers from the start
    static constexpr std::size_t InitialRecords = 16;

    void ReserveEntities(std::size_t count) { _sparse.reserve(count); }
    virtual void Compact() = 0;

    std::vector<Entity> _entities;       // dense, parallel to the records
    std::vector<std::uint64_t> _order;   // creation sequence of each dense entity
    std::vector<std::uint32_t> _sparse;  // entity index -> dense slot, or Absent
    std::size_t _removed = 0;            // slots emptied while locked
    int _locks = 0;
    bool _unsorted = false;  // an older entity was appended while locked

private:
    std::string _kindName;
    bool _isMarker;
};

template <class T>
class ComponentPool final : public PoolBase {
    static_assert(std::is_default_constructible_v<T>, "components are value-initialised on add");
    static_assert(std::is_copy_constructible_v<T>, "components are copyable value records");
    static_assert(std::is_move_assignable_v<T>, "pools move records to keep creation order");

public:
    // Room for the entities of a scene and the first records, made with the pool
    // (a world's systems make their pools as they start): a marker added in a
    // steady frame finds its place without allocating.
    ComponentPool() : PoolBase(QualifiedTypeName(typeid(T)), std::is_empty_v<T>) {
        ReserveEntities(InitialEntities);
        Reserve(InitialRecords);
    }

    T& DataAt(std::size_t slot) { return _data[slot]; }
    T& DataOf(Entity entity) { return _data[_sparse[entity.Index]]; }
    T* Find(Entity entity) { return Contains(entity) ? &_data[_sparse[entity.Index]] : nullptr; }

    void Reserve(std::size_t count) {
        _data.reserve(count);
        _entities.reserve(count);
        _order.reserve(count);
    }

    // The entity's record, or a new value-initialised one. `sequence` is the entity's
    // creation number; the dense arrays stay sorted by it.
    T& GetOrAdd(Entity entity, std::uint64_t sequence) {
        if (entity.Index < _sparse.size()) {
            if (_sparse[entity.Index] != Absent) return _data[_sparse[entity.Index]];
        } else {
            _sparse.resize(std::size_t{entity.Index} + 1, Absent);
        }
        std::size_t slot = _data.size();
        _data.emplace_back();
        _entities.push_back(entity);
        _order.push_back(sequence);
        _sparse[entity.Index] = static_cast<std::uint32_t>(slot);
        if (slot > 0 && _order[slot - 1] > sequence) {
            if (_locks > 0) {
                _unsorted = true;
            } else {
                slot = SiftDown(slot);
            }
        }
        return _data[slot];
    }

    void Remove(Entity entity) override {
        if (!Contains(entity)) return;
        std::uint32_t slot = _sparse[entity.Index];
        _sparse[entity.Index] = Absent;
        if (_locks > 0) {
            _entities[slot] = Entity{};
            ++_removed;
            return;
        }
        // Shift the tail down by one: O(n), but it keeps creation order without a sort.
        for (std::size_t i = slot + 1; i < _data.size(); ++i) MoveSlot(i, i - 1);
        _data.pop_back();
        _entities.pop_back();
        _order.pop_back();
    }

protected:
    void Compact() override {
        std::size_t write = 0;
        for (std::size_t read = 0; read < _data.size(); ++read) {
            if (_entities[read].Generation == 0) continue;
            if (write != read) MoveSlot(read, write);
            ++write;
        }
        _data.erase(_data.begin() + static_cast<std::ptrdiff_t>(write), _data.end());
        _entities.resize(write);
        _order.resize(write);
        _removed = 0;
        if (_unsorted) {
            // Few entries are out of place (those added to older entities during a loop).
            for (std::size_t i = 1; i < _data.size(); ++i) SiftDown(i);
            _unsorted = false;
        }
    }

private:
    void MoveSlot(std::size_t from, std::size_t to) {
        _data[to] = std::move(_data[from]);
        _entities[to] = _entities[from];
        _order[to] = _order[from];
        _sparse[_entities[to].Index] = static_cast<std::uint32_t>(to);
    }

    std::size_t SiftDown(std::size_t slot) {
        while (slot > 0 && _order[slot - 1] > _order[slot]) {
            using std::swap;
            swap(_data[slot - 1], _data[slot]);
            swap(_entities[slot - 1], _entities[slot]);
            swap(_order[slot - 1], _order[slot]);
            _sparse[_entities[slot].Index] = static_cast<std::uint32_t>(slot);
            _sparse[_entities[slot - 1].Index] = static_cast<std::uint32_t>(slot - 1);
            --slot;
        }
        return slot;
    }

    std::vector<T> _data;
};

}  // namespace Platform::Ecs::detail
