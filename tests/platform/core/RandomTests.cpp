// The engine random source: repeatable per seed, draws inside their bounds.

#include <climits>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "platform/random/Random.h"

namespace CoreTest {
namespace {

using Platform::Random;

// Seeds first, so the result depends on the seed alone. Mixing three kinds of draw also catches
// one that consumes a varying amount of the sequence.
std::vector<std::uint64_t> Draws(std::uint64_t seed) {
    Random::Seed(seed);
    std::vector<std::uint64_t> draws;
    for (int i = 0; i < 50; ++i) {
        draws.push_back(Random::NextBits());
        draws.push_back(static_cast<std::uint64_t>(Random::Range(0, 1000)));
        // Scaled up before the cast, because a fraction below one would otherwise be cut to zero
        // and compare equal for any seed.
        draws.push_back(static_cast<std::uint64_t>(Random::Range(0.0f, 1.0f) * 1e6f));
    }
    return draws;
}

TEST(Random, SameSeedGivesTheSameSequence) {
    const auto first = Draws(42);
    EXPECT_EQ(Draws(42), first);
    EXPECT_NE(Draws(43), first);
    // Holds because Draws(43) was the last call to seed the source.
    EXPECT_EQ(Random::CurrentSeed(), 43u);
}

struct IntRange {
    int min, max;
};

class RandomIntRange : public ::testing::TestWithParam<IntRange> {};

TEST_P(RandomIntRange, StaysInMinInclusiveMaxExclusive) {
    const auto [min, max] = GetParam();
    Random::Seed(7);
    for (int i = 0; i < 20000; ++i) {
        const int v = Random::Range(min, max);
        ASSERT_GE(v, min);
        ASSERT_LT(v, max);
    }
}

// The range from INT_MIN to INT_MAX is wider than an int can express, so computing its width in
// int would overflow. The last range allows just INT_MAX - 2 and INT_MAX - 1.
INSTANTIATE_TEST_SUITE_P(Ranges, RandomIntRange,
                         ::testing::Values(IntRange{0, 1}, IntRange{0, 3}, IntRange{-5, 2}, IntRange{INT_MIN, INT_MAX},
                                           IntRange{INT_MAX - 2, INT_MAX}));

TEST(Random, IntDrawsAreUniformAndEmptyRangesGiveTheMinimum) {
    Random::Seed(11);
    constexpr int Buckets = 6, Draws = 60000;
    int counts[Buckets] = {};
    for (int i = 0; i < Draws; ++i) ++counts[Random::Range(0, Buckets)];
    for (int count : counts) {
        // Each bucket expects 60000 / 6 = 10000 hits and may hold from 9001 to 10999. The fixed
        // seed makes the outcome repeatable.
        EXPECT_GT(count, Draws / Buckets * 9 / 10);
        EXPECT_LT(count, Draws / Buckets * 11 / 10);
    }
    // With min equal to or above max no value fits the half-open range, so min is returned.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
}

TEST(Random, FloatDrawsStayInsideInclusiveBounds) {
    Random::Seed(3);
    // Each starts at the opposite end, so the first draws replace them.
    float lowest = 1.0f, highest = 0.0f;
    for (int i = 0; i < 20000; ++i) {
        const float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
        const float r = Random::Range(-1.5f, 2.5f);
        ASSERT_GE(r, -1.5f);
        ASSERT_LE(r, 2.5f);
    }
    EXPECT_LT(lowest, 0.01f);
    EXPECT_GT(highest, 0.99f);
}

}  // namespace
}  // namespace CoreTest
