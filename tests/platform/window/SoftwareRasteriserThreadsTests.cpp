/*
 * Checks the thread count chosen for a number of cores, first as a plain function over a table,
 * then as the text that ends up in LP_NUM_THREADS.
 */
#include "platform/window/SoftwareRasteriserThreads.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace Platform {
namespace {

// One to four cores give three threads each, so 4 gives 12; from 5 up, and for zero or less, there
// is no value.
TEST(SoftwareRasteriserThreads, FewCoresGetThreeThreadsEachManyKeepMesasChoice) {
    const struct {
        int Cores;
        std::optional<int> Threads;
    } cases[] = {{0, std::nullopt}, {-1, std::nullopt}, {1, 3}, {2, 6}, {4, 12}, {5, std::nullopt}, {15, std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(SoftwareRasteriserThreadsFor(c.Cores), c.Threads) << c.Cores << " cores";
}

// The environment is the driver's input: a player's own value stays, and
// without one the value follows the cores this process may use.
TEST(SoftwareRasteriserThreads, SetsTheDriversVariableUnlessThePlayerDid) {
    const char* before = std::getenv("LP_NUM_THREADS");
    // Copied because later setenv calls may invalidate getenv's pointer; the optional also tells
    // unset from empty.
    const std::optional<std::string> kept = before ? std::optional<std::string>(before) : std::nullopt;

    ::setenv("LP_NUM_THREADS", "5", 1);
    ChooseSoftwareRasteriserThreads();
    EXPECT_STREQ(std::getenv("LP_NUM_THREADS"), "5");

    ::unsetenv("LP_NUM_THREADS");
    cpu_set_t set;
    CPU_ZERO(&set);
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    // Counting the affinity mask lets the test fit any machine: two usable cores expect "6", five
    // expect no variable.
    const std::optional<int> expected = SoftwareRasteriserThreadsFor(CPU_COUNT(&set));
    ChooseSoftwareRasteriserThreads();
    const char* chosen = std::getenv("LP_NUM_THREADS");
    if (expected) {
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(std::string(chosen), std::to_string(*expected));
    } else {
        EXPECT_EQ(chosen, nullptr);
    }

    if (kept) ::setenv("LP_NUM_THREADS", kept->c_str(), 1);
    else ::unsetenv("LP_NUM_THREADS");
}

}  // namespace
}  // namespace Platform
