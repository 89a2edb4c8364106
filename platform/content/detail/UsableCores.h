#pragma once
// The cores this process may run on (taskset included), at least one: how many
// threads the loader's parallel steps (and the synthesiser's, and the window's
// choice of software rasteriser threads) use, and the loop those steps share.

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

namespace Platform::Content::detail {

inline std::size_t UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<std::size_t>(std::max(1, CPU_COUNT(&set)));
    return std::max(1u, std::thread::hardware_concurrency());
}

// Calls `each(i)` for every i below `count`, spread over the usable cores when
// `spread` (this thread is one of them), else all here. Returns once all are done.
template <class Each>
void ForEachIndex(std::size_t count, bool spread, Each each) {
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1)) each(i);
    };
    std::vector<std::jthread> helpers;
    if (spread && count > 1) {
        const std::size_t extra = std::min(UsableCores(), count) - 1;
        helpers.reserve(extra);
        for (std::size_t i = 0; i < extra; ++i) {
            try {
                helpers.emplace_back(work);
            } catch (const std::system_error&) {
                break;  // the threads there are do the rest
            }
        }
    }
    work();
}

}  // namespace Platform::Content::detail
