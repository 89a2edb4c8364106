#include "platform/ecs/World.h"

#include <algorithm>

namespace Platform::Ecs {

std::vector<World*>& World::LiveWorlds() {
    static std::vector<World*> worlds;
    return worlds;
}

World::World() {
    LiveWorlds().push_back(this);
    // A scene's entities and the markers made and destroyed in its frames fit
    // from the start, so that they cost no allocation in a steady frame.
    _slots.reserve(256);
    _free.reserve(256);
}

World::~World() {
    auto& worlds = LiveWorlds();
    worlds.erase(std::remove(worlds.begin(), worlds.end(), this), worlds.end());
}

Entity World::NewEntity() {
    std::uint32_t index;
    if (!_free.empty()) {
        index = _free.back();
        _free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(_slots.size());
        _slots.emplace_back();
    }
    Slot& slot = _slots[index];
    slot.Alive = true;
    slot.Sequence = _nextSequence++;
    ++_alive;
    return Entity{index, slot.Generation};
}

void World::Destroy(Entity entity) {
    if (!IsAlive(entity)) return;
    for (const auto& pool : _pools) {
        if (pool) pool->Remove(entity);
    }
    Slot& slot = _slots[entity.Index];
    slot.Alive = false;
    // Generation 0 is reserved for "no entity"; skip it when the counter wraps.
    if (++slot.Generation == 0) slot.Generation = 1;
    _free.push_back(entity.Index);
    --_alive;
}

void World::ThrowDead() {
    throw std::invalid_argument("ecs: the entity is not alive (destroyed, or never made by this world)");
}

}  // namespace Platform::Ecs
