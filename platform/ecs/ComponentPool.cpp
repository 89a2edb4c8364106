/*
 * Counts up from zero, one step per kind's first KindId call.
 */
#include "platform/ecs/ComponentPool.h"

#include <atomic>

namespace Platform::Ecs::detail {

std::size_t NextKindId() {
    static std::atomic<std::size_t> next{0};
    // Relaxed order suffices, since only the number's uniqueness matters.
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace Platform::Ecs::detail
