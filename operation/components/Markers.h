#pragma once
// Phase markers: empty components, each on a fresh entity of its own. A phase is
// reached once any entity with its marker exists; readers only ask whether the
// marker's filter is empty, so two markers of one kind count as one flag.

#include "platform/ecs/World.h"

namespace Operation {

template <class Marker>
Platform::Ecs::Entity AddMarker(Platform::Ecs::World& world) {
    const Platform::Ecs::Entity entity = world.NewEntity();
    world.Add<Marker>(entity);
    return entity;
}

template <class Filter>
bool Exists(const Filter& filter) {
    return !filter.IsEmpty();
}

}  // namespace Operation
