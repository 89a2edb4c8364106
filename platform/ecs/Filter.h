#pragma once
// A live view of the entities that hold a set of component kinds.
//
//     auto parts = world.Filter<ToothComponent>();
//     for (auto [entity, tooth] : parts) tooth.Speed = 1000.0f;
//     if (!world.Filter<ToothlessEvent>().IsEmpty()) { ... }
//
// Entities come in their creation order. The loop yields the entity and a reference to
// each record, so changes are made in place.
//
// Changing the world inside a loop is safe:
// - a destroyed entity, or one that loses a kind of the filter, is not visited any more;
// - entities that gain the filter's kinds during the loop (new ones or old ones) are not
//   visited in that loop; the next loop sees them, in creation order again;
// - records do not move while a loop runs, except that adding a record of a kind the loop
//   covers may grow that kind's array, so take references again from the loop variable
//   rather than keeping them across such an add.
//
// A filter and its iterators point into the world's storage: the world must outlive them.

#include "platform/ecs/ComponentPool.h"
#include "platform/ecs/Entity.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

namespace Platform::Ecs {

class World;

namespace detail {
template <class T, class... Rest>
constexpr bool Distinct() {
    if constexpr (sizeof...(Rest) == 0) {
        return true;
    } else {
        return (!std::is_same_v<T, Rest> && ...) && Distinct<Rest...>();
    }
}
}  // namespace detail

template <class... Ts>
class Filter {
    static_assert(sizeof...(Ts) > 0, "a filter needs at least one kind");
    static_assert(detail::Distinct<Ts...>(), "a filter names each kind once");
    static_assert((std::is_same_v<Ts, std::remove_cvref_t<Ts>> && ...),
                  "name component kinds without const or references");

    using Pools = std::tuple<detail::ComponentPool<Ts>*...>;
    using Slots = std::array<std::uint32_t, sizeof...(Ts)>;  // where each kind's record is
    using Kinds = std::index_sequence_for<Ts...>;
    static constexpr bool Single = sizeof...(Ts) == 1;

    // The pool whose dense slots a walk goes through, and its position among Ts.
    struct Lead {
        const detail::PoolBase* Pool = nullptr;
        std::size_t Kind = 0;
    };

public:
    struct Sentinel {};

    // An iterator holds the filter's pools locked (see the top of this file) while it exists.
    class Iterator {
    public:
        using value_type = std::tuple<Entity, Ts&...>;

        // A copy walks on from the same place and locks the pools once more.
        Iterator(const Iterator& other) : _walk(other._walk) {
            if (_walk.lead.Pool != nullptr) LockAll();
        }
        Iterator& operator=(const Iterator& other) {
            if (this != &other) {
                Iterator copy(other);
                std::swap(_walk, copy._walk);
            }
            return *this;
        }
        ~Iterator() {
            if (_walk.lead.Pool != nullptr) UnlockAll();
        }

        value_type operator*() const {
            if constexpr (Single) {
                return value_type(_walk.lead.Pool->EntityAt(_walk.slot), std::get<0>(_walk.pools)->DataAt(_walk.slot));
            } else {
                return Dereference(Kinds{});
            }
        }
        Iterator& operator++() {
            _walk.slot = Filter::NextMatch(_walk.pools, _walk.lead, _walk.slot + 1, _walk.end, _walk.at);
            return *this;
        }
        bool operator==(Sentinel) const { return _walk.slot >= _walk.end; }

    private:
        friend class Filter;

        // Where the walk is; plain data, copied as a whole.
        struct Walk {
            Pools pools;
            Lead lead;
            std::size_t slot = 0;
            std::size_t end = 0;  // slots that existed when the loop began
            Slots at{};           // several kinds: each record's slot for the current entity
        };

        explicit Iterator(const Pools& pools) : _walk{pools, Filter::PickLead(pools)} {
            if (_walk.lead.Pool == nullptr) return;
            LockAll();
            _walk.end = _walk.lead.Pool->Slots();
            _walk.slot = Filter::NextMatch(_walk.pools, _walk.lead, 0, _walk.end, _walk.at);
        }
        template <std::size_t... I>
        value_type Dereference(std::index_sequence<I...>) const {
            return value_type(_walk.lead.Pool->EntityAt(_walk.slot), std::get<I>(_walk.pools)->DataAt(_walk.at[I])...);
        }
        void LockAll() const {
            std::apply([](auto*... pool) { (pool->Lock(), ...); }, _walk.pools);
        }
        void UnlockAll() const {
            std::apply([](auto*... pool) { (pool->Unlock(), ...); }, _walk.pools);
        }

        Walk _walk;
    };

    // An unbound filter is empty; systems fill theirs from the world in Init.
    Filter() = default;

    Iterator begin() const { return Iterator(_pools); }
    Sentinel end() const { return {}; }

    bool IsEmpty() const {
        if constexpr (Single) {
            return std::get<0>(_pools) == nullptr || std::get<0>(_pools)->Count() == 0;
        } else {
            return Count(1) == 0;
        }
    }

    std::size_t Count() const {
        if constexpr (Single) {
            return std::get<0>(_pools) == nullptr ? 0 : std::get<0>(_pools)->Count();
        } else {
            return Count(SIZE_MAX);
        }
    }

    bool IsBound() const { return std::get<0>(_pools) != nullptr; }

private:
    friend class World;

    explicit Filter(detail::ComponentPool<Ts>*... pools) : _pools(pools...) {}

    // Matches, counting no further than `limit`.
    std::size_t Count(std::size_t limit) const {
        Lead lead = PickLead(_pools);
        if (lead.Pool == nullptr) return 0;
        std::size_t count = 0;
        std::size_t end = lead.Pool->Slots();
        Slots at;
        for (std::size_t slot = NextMatch(_pools, lead, 0, end, at); slot < end && count < limit;
             slot = NextMatch(_pools, lead, slot + 1, end, at)) {
            ++count;
        }
        return count;
    }

    // Every pool is sorted by creation, so walking any one of them gives creation order;
    // the smallest one needs the fewest membership tests.
    static Lead PickLead(const Pools& pools) {
        if (std::get<0>(pools) == nullptr) return {};
        Lead lead{std::get<0>(pools), 0};
        if constexpr (!Single) {
            std::size_t kind = 0;
            auto consider = [&](const detail::PoolBase* pool) {
                if (pool->Count() < lead.Pool->Count()) lead = Lead{pool, kind};
                ++kind;
            };
            std::apply([&](const auto*... pool) { (consider(pool), ...); }, pools);
        }
        return lead;
    }

    // The first slot from `slot` on whose entity holds every kind; fills `at` with where
    // each record is. `end` when there is none.
    static std::size_t NextMatch(const Pools& pools, Lead lead, std::size_t slot, std::size_t end, Slots& at) {
        for (; slot < end; ++slot) {
            Entity entity = lead.Pool->EntityAt(slot);
            if (entity.Generation == 0) continue;  // removed during a loop
            if constexpr (Single) {
                return slot;
            } else {
                if (Locate(pools, lead.Kind, slot, entity.Index, at, Kinds{})) return slot;
            }
        }
        return end;
    }

    template <std::size_t... I>
    static bool Locate(const Pools& pools, std::size_t leadKind, std::size_t leadSlot, std::uint32_t index, Slots& at,
                       std::index_sequence<I...>) {
        auto find = [&](std::size_t kind, const detail::PoolBase* pool) {
            return kind == leadKind ? static_cast<std::uint32_t>(leadSlot) : pool->SlotOfAlive(index);
        };
        return (((at[I] = find(I, std::get<I>(pools))) != detail::PoolBase::Absent) && ...);
    }

    Pools _pools{};
};

}  // namespace Platform::Ecs
