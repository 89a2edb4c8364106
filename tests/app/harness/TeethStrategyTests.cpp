/*
 * Runs a whole day of the fake teeth game through the harness and judges it by its exit code, its
 * summary and its last snapshot. Each test changes at most one setting of the day, so a different
 * outcome comes from that setting. A day that cannot go on must end with exit code 1 and a
 * "stopped" text naming the reason.
 */
#include <gtest/gtest.h>

#include "FakeTeethFixture.h"
#include "app/harness/TeethStrategy.h"

namespace {

using App::Harness::Json;
using FakeGame::Teeth::PlayOneDay;

// Linear search by exact name; it tells whether an event occurred, not when or how often.
bool Happened(const Json& snapshot, const char* name) {
    for (const Json& event : snapshot["events"])
        if (event["name"] == name) return true;
    return false;
}

TEST(TeethStrategy, KnocksTeethOutFitsANewSetAndFinishes) {
    const auto result = PlayOneDay();
    ASSERT_EQ(result.exitCode, 0) << result.summary.dump(2);
    EXPECT_EQ(result.summary["scenes"], Json::parse("[0,1,4]"));
    EXPECT_EQ(result.summary["operations"]["teeth"]["visits"], 1);
    EXPECT_LT(result.summary["operations"]["teeth"]["seconds"].get<double>(), 30.0);
    EXPECT_TRUE(Happened(result.end, "teeth chosen"));
    EXPECT_EQ(result.end["scene"], 4);
}

TEST(TeethStrategy, ADragThatDoesNotSeatTheTeethIsTriedAgainHigher) {
    // Only a drag to well above the socket snaps in: the first attempts fall short.
    const auto result = PlayOneDay({.snapAbove = 3.2f});
    ASSERT_EQ(result.exitCode, 0) << result.summary.dump(2);
    EXPECT_TRUE(Happened(result.end, "teeth chosen"));
    // The misses cost at least two more drags, each waited out before the next.
    const auto plain = PlayOneDay();
    // Measured against a default day, so the time both runs share cancels out and only the extra
    // drags count.
    EXPECT_GT(
        result.summary["operations"]["teeth"]["seconds"].get<double>(),
        plain.summary["operations"]["teeth"]["seconds"].get<double>() + 2 * App::Harness::TeethStrategy::SeatSeconds);

    // This height is out of reach, so the strategy must give up after its sixth drag instead of
    // looping.
    const auto never = PlayOneDay({.snapAbove = 50.0f});
    EXPECT_EQ(never.exitCode, 1);
    EXPECT_EQ(never.summary["stopped"], "teeth: 6 drags did not seat a new set of teeth in the mouth");
}

TEST(TeethStrategy, SaysSoWhenTapsKnockNothingOut) {
    const auto result = PlayOneDay({.mouthName = "jaw"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.summary["stopped"], "teeth: tapping the mouth knocked no tooth out for 40 s (6 teeth left)");
    EXPECT_EQ(result.summary["daysPlayed"], 0);
}

}  // namespace
