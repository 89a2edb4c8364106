#pragma once
// A value handle to an entity of a World.

#include <cstdint>

namespace Platform::Ecs {

// Index names the world's slot; Generation says which life of that slot the
// handle was made for. The world bumps a slot's generation when its entity is
// destroyed, so an old handle stops being alive even after the slot is reused.
struct Entity {
    std::uint32_t Index = 0;       // slot in the world's entity table
    std::uint32_t Generation = 0;  // 0 never belongs to a live entity: Entity{} is "none"

    friend constexpr bool operator==(Entity, Entity) = default;
};

}  // namespace Platform::Ecs
