/*
 * Derives a thread count from the usable cores and hands it to Mesa through the process
 * environment, where an existing setting wins.
 */
#include "platform/window/SoftwareRasteriserThreads.h"

#include <cstdlib>
#include <string>

#include "platform/content/detail/UsableCores.h"

namespace Platform {
namespace {

constexpr int FewCores = 4;
constexpr int ThreadsPerCore = 3;

}  // namespace

std::optional<int> SoftwareRasteriserThreadsFor(int usableCores) {
    // One to four cores give 3 to 12 threads; any other count gives nothing.
    if (usableCores < 1 || usableCores > FewCores) return std::nullopt;
    return usableCores * ThreadsPerCore;
}

void ChooseSoftwareRasteriserThreads() {
    if (std::getenv("LP_NUM_THREADS")) return;  // the player's choice
    if (const std::optional<int> threads =
            SoftwareRasteriserThreadsFor(static_cast<int>(Content::detail::UsableCores())))
        ::setenv("LP_NUM_THREADS", std::to_string(*threads).c_str(), 0);
}

}  // namespace Platform
