#pragma once
// The trepanation's two turning markers are the only ones that go away again:
// they exist while the patient turns. Removing one destroys every entity that
// carries it (each is an entity of its own, holding nothing else).

#include "platform/ecs/Filter.h"
#include "platform/ecs/World.h"

namespace Trepanation::Systems {

template <class Marker>
void RemoveMarkers(Platform::Ecs::World& world, const Platform::Ecs::Filter<Marker>& markers) {
    while (!markers.IsEmpty()) {
        auto [entity, marker] = *markers.begin();
        world.Destroy(entity);
    }
}

}  // namespace Trepanation::Systems
