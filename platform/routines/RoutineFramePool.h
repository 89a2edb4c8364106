#pragma once
// Where routine (coroutine) frames live: blocks of a few sizes, kept on free
// lists and handed out again, so that starting a routine in a steady frame does
// not reach the heap. Each size class is filled a batch of blocks at a time; a
// frame larger than the largest class goes to the heap. Blocks are never given
// back to the heap: the pool holds what the busiest moment needed.
//
// Shared by all threads (a lock per call); routines run on the frame loop.

#include <cstddef>

namespace Platform::RoutineFramePool {

// Makes the pool with its first batches now (a runtime does, as it is made).
void Reserve();
void* Allocate(std::size_t size);
void Free(void* block, std::size_t size) noexcept;

}  // namespace Platform::RoutineFramePool
