#pragma once
// The cores this process may run on (taskset included), at least one: how many
// threads the loader's parallel steps use.

#include <sched.h>

#include <algorithm>
#include <cstddef>
#include <thread>

namespace Platform::Content::detail {

inline std::size_t UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<std::size_t>(std::max(1, CPU_COUNT(&set)));
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace Platform::Content::detail
