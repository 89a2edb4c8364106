#pragma once
// The id of an engine object (a game object or one of its components) in the
// object registry. An id carries a generation, so a handle to a destroyed object
// reads as none even after its slot has been reused. Code that only keeps ids
// (routines, event logs) needs this header, not the objects themselves.

#include <cstdint>

namespace Platform {

struct ObjectId {
    std::uint32_t Index = 0;       // slot in the registry; 0 is never used
    std::uint32_t Generation = 0;  // bumped each time the slot is freed

    bool IsNone() const { return Index == 0; }
    friend bool operator==(ObjectId, ObjectId) = default;
};

}  // namespace Platform
