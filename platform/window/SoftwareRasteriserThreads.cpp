#include "platform/window/SoftwareRasteriserThreads.h"

#include <sched.h>

#include <cstdlib>
#include <string>

namespace Platform {
namespace {

constexpr int FewCores = 4;
constexpr int ThreadsPerCore = 3;

int UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 0;
    return CPU_COUNT(&set);
}

}  // namespace

std::optional<int> SoftwareRasteriserThreadsFor(int usableCores) {
    if (usableCores < 1 || usableCores > FewCores) return std::nullopt;
    return usableCores * ThreadsPerCore;
}

void ChooseSoftwareRasteriserThreads() {
    if (std::getenv("LP_NUM_THREADS")) return;  // the player's choice
    if (const std::optional<int> threads = SoftwareRasteriserThreadsFor(UsableCores()))
        ::setenv("LP_NUM_THREADS", std::to_string(*threads).c_str(), 0);
}

}  // namespace Platform
