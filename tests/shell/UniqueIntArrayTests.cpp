/*
 * Checks that unique integers drawn from a half-open range are distinct, depend on the seed and
 * are refused when the range is too small. The randomised tests seed Platform::Random and then
 * draw through Extension::Random, so they hold only if the draw follows that seed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/random/Random.h"
#include "shell/Extension/Random.h"

namespace ShellTest {
namespace {

using Extension::Random;

TEST(UniqueIntArrayTest, FullRangeIsAPermutation) {
    for (std::uint64_t seed = 1; seed <= 50; ++seed) {
        Platform::Random::Seed(seed);
        std::vector<int> values = Random::GetUniqueIntArray(0, 3, 3);
        std::sort(values.begin(), values.end());
        // The count equals the width of the range, so only the order is left to chance and the
        // sorted draw is the whole range.
        EXPECT_EQ(values, (std::vector<int>{0, 1, 2})) << "seed " << seed;
    }
}

TEST(UniqueIntArrayTest, DrawsAreDistinctInRangeAndVaryWithTheSeed) {
    std::set<std::vector<int>> orders;
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        Platform::Random::Seed(seed);
        const std::vector<int> values = Random::GetUniqueIntArray(10, 20, 4);
        ASSERT_EQ(values.size(), 4u);
        // The set drops duplicates, so a repeated value would leave fewer than 4.
        EXPECT_EQ(std::set<int>(values.begin(), values.end()).size(), 4u) << "seed " << seed;
        for (int v : values) EXPECT_TRUE(v >= 10 && v < 20) << v;
        orders.insert(values);
    }
    // 10 * 9 * 8 * 7 ordered draws are possible, so a few of the 200 seeds may coincide; the bound
    // leaves room for that.
    EXPECT_GT(orders.size(), 150u);  // 5040 possible draws: a fixed or narrow result is a fault
}

TEST(UniqueIntArrayTest, SameSeedSameDraw) {
    Platform::Random::Seed(99);
    const std::vector<int> first = Random::GetUniqueIntArray(0, 8, 5);
    Platform::Random::Seed(99);
    EXPECT_EQ(Random::GetUniqueIntArray(0, 8, 5), first);
}

TEST(UniqueIntArrayTest, EdgesOfTheRange) {
    EXPECT_TRUE(Random::GetUniqueIntArray(5, 5, 0).empty());
    EXPECT_TRUE(Random::GetUniqueIntArray(0, 3, 0).empty());
    EXPECT_EQ(Random::GetUniqueIntArray(7, 8, 1), std::vector<int>{7});

    struct Bad {
        int min, max, count;
    };
    // These ask for 3 of 2 values, 1 of none, and 1 from a reversed range.
    for (const Bad& bad : {Bad{0, 2, 3}, Bad{5, 5, 1}, Bad{3, 0, 1}}) {
        try {
            Random::GetUniqueIntArray(bad.min, bad.max, bad.count);
            ADD_FAILURE() << "no error for (" << bad.min << ", " << bad.max << ", " << bad.count << ")";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "The required unique number of items exceeds the number of possible items.");
        }
    }
    EXPECT_THROW(Random::GetUniqueIntArray(0, 3, -1), std::runtime_error);
}

}  // namespace
}  // namespace ShellTest
