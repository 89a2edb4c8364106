#pragma once
// Private to the physics module: the last few ray casts and what they found, valid
// while the world stays as it was synchronised for them. Systems that cast the same
// pointer ray in one frame (the picker once per spare, the tools) share one cast.

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/physics/PhysicsWorld.h"

namespace Platform::detail {

class CastCache {
public:
    // The cached answer to this exact cast made against the world as of `stamp`;
    // null when it was not made.
    struct Entry {
        Ray ray{};
        float maxDistance = 0.0f;
        TriggerQuery triggers = TriggerQuery::Hit;
        std::uint64_t stamp = 0;  // 0: empty
        bool found = false;
        RaycastHit hit{};
    };

    const Entry* Find(const Ray& ray, float maxDistance, TriggerQuery triggers, std::uint64_t stamp) const {
        for (const Entry& entry : _entries)
            if (entry.stamp == stamp && entry.maxDistance == maxDistance && entry.triggers == triggers &&
                entry.ray.Origin == ray.Origin && entry.ray.Direction == ray.Direction)
                return &entry;
        return nullptr;
    }

    void Store(const Ray& ray, float maxDistance, TriggerQuery triggers, std::uint64_t stamp, bool found,
               const RaycastHit& hit) {
        _entries[_next] = {ray, maxDistance, triggers, stamp, found, hit};
        _next = (_next + 1) % _entries.size();
    }

private:
    // A frame casts a handful of different rays at most: the pointer's at one or two
    // lengths, a tool's aim.
    std::array<Entry, 4> _entries{};
    std::size_t _next = 0;
};

}  // namespace Platform::detail
