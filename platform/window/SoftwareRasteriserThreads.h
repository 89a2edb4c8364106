#pragma once
// How many rasteriser threads Mesa's software GL (llvmpipe) starts. On a
// machine with few cores its own choice, one thread a core, leaves the cores
// taking turns: the main thread prepares a pass while the rasterisers idle,
// then waits while they draw it, and the thread that shares a core with the
// main thread gets the smaller half of the tiles. More threads than cores let
// the scheduler keep both cores drawing (the teeth scene on two cores: about
// 9.5 ms a picture with 2 threads, about 7.5 ms with 6).

#include <optional>

namespace Platform {

// Threads for a machine with this many usable cores; nothing where Mesa's own
// choice is the better one (many cores: each thread more is one more to wake).
std::optional<int> SoftwareRasteriserThreadsFor(int usableCores);

// Sets LP_NUM_THREADS for the GL context a window opens later, unless the
// player set it. It changes the environment: call it before other threads start.
void ChooseSoftwareRasteriserThreads();

}  // namespace Platform
