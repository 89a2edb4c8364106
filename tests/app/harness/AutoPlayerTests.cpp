/*
 * Runs the built-in player through whole days of the small game in DayGameFixture.h and checks
 * what it reports. Play builds a new game, lets the player drive it, and hands back the exit code,
 * the JSON summary and the snapshot text. The expected money, scenes and visit counts follow from
 * the fixture's rules, such as 300 paid a day and 100 an upgrade, so a change there must be
 * carried over here. The tests also cover runs that cannot finish, a frame limit, and two equal
 * runs compared.
 */
#include <gtest/gtest.h>

#include <limits>

#include "DayGameFixture.h"
#include "app/harness/OfficeStrategy.h"

namespace {

using App::Harness::Json;
using DayGame::Play;

// After the first purchase 200 is left and the button is still usable, because 100 is below 200.
// Two purchases in two visits therefore show the player's own limit of one a visit, not a lack of
// money.
TEST(AutoPlayer, PlaysWholeDaysAndBuysOneUpgradeAVisit) {
    const auto result = Play(2);
    const Json& s = result.summary;
    ASSERT_EQ(result.exitCode, 0) << s.dump(2);
    EXPECT_EQ(s["daysRequested"], 2);
    EXPECT_EQ(s["daysPlayed"], 2);
    EXPECT_EQ(s["completed"], true);
    EXPECT_EQ(s["stopped"], nullptr);
    // Day 1 opens with scene 1, day 2 with scene 2; the office closes each day.
    EXPECT_EQ(s["scenes"], Json::parse("[0,1,2,3,4,2,3,1,4]"));
    EXPECT_EQ(s["sceneNames"]["4"], "Office");
    // 300 a day; one upgrade at 100 a visit while the price is below the balance: 300 -> 200, 500 -> 400.
    EXPECT_EQ(s["money"], 400);
    EXPECT_EQ(s["upgrades"]["furniture"], 2);
    ASSERT_EQ(s["purchases"].size(), 2u) << s.dump(2);
    for (int day = 1; day <= 2; ++day) {
        const Json& purchase = s["purchases"][static_cast<std::size_t>(day - 1)];
        EXPECT_EQ(purchase["day"], day);
        EXPECT_EQ(purchase["track"], "furniture");
        EXPECT_EQ(purchase["cost"], 100);
        const Json& visit = s["officeVisits"][static_cast<std::size_t>(day - 1)];
        EXPECT_EQ(visit["moneyOnArrival"], day == 1 ? 300 : 500);
        EXPECT_EQ(visit["moneyOnLeaving"], day == 1 ? 200 : 400);
        EXPECT_EQ(visit["upgradesOnLeaving"]["furniture"], day);
    }
    // Boot runs once, three operations on each of two days make 6 placeholder visits, and the
    // office closes both days.
    EXPECT_EQ(s["operations"]["boot"]["visits"], 1);
    EXPECT_EQ(s["operations"]["placeholder"]["visits"], 6);
    EXPECT_EQ(s["operations"]["office"]["visits"], 2);
    // Each visit waits for its purchase to be shown.
    EXPECT_GT(s["operations"]["office"]["seconds"].get<double>(), 2 * App::Harness::OfficeStrategy::PurchaseSeconds);
    EXPECT_EQ(s["errors"]["count"], 0);
    // Looks for the note anywhere in the list, so other notes and their order do not matter.
    bool pressedNext = false;
    for (const Json& note : s["notes"])
        pressedNext |= note == "scene 1 (Op1): nothing to play here yet; pressed nextButton";
    EXPECT_TRUE(pressedNext) << s["notes"].dump();

    // The frames of the operations must add up to the run's total: a frame counted twice or under
    // no operation breaks the sum.
    std::int64_t frames = 0;
    for (const auto& [name, figures] : s["operations"].items()) frames += figures["frames"].get<std::int64_t>();
    EXPECT_EQ(frames, s["frames"].get<std::int64_t>());
}

// A price is digits followed by a dollar sign. Everything else, including a number too large for
// an int, reads as the largest int, which no int balance can exceed.
TEST(AutoPlayer, ACardsPriceIsReadFromItsCostText) {
    using App::Harness::OfficeStrategy;
    constexpr int None = std::numeric_limits<int>::max();
    const std::pair<const char*, int> cases[] = {
        {"300$", 300}, {"0$", 0}, {"", None}, {"locked", None}, {"300", None}, {"$", None}, {"99999999999$", None}};
    for (const auto& [text, price] : cases) EXPECT_EQ(OfficeStrategy::PriceOf(text), price) << text;
}

// With the third argument false both days' pay stays untouched: 2 * 300 = 600.
TEST(AutoPlayer, NoBuyOnlyLeavesTheOffice) {
    const auto result = Play(2, {}, false);
    ASSERT_EQ(result.exitCode, 0) << result.summary.dump(2);
    EXPECT_EQ(result.summary["money"], 600);
    EXPECT_EQ(result.summary["upgrades"]["furniture"], 0);
    EXPECT_EQ(result.summary["purchases"], Json::array());
    bool noted = false;
    for (const Json& note : result.summary["notes"]) noted |= note == "office: --no-buy, nothing bought";
    EXPECT_TRUE(noted) << result.summary["notes"].dump();
}

// The office scene still loads but holds no startup behaviour and no buttons. Reaching it is
// enough to count the day, so a one-day run succeeds, while a two-day run fails after its first
// day.
TEST(AutoPlayer, AnUnbuiltOfficeEndsTheDayWithANote) {
    const auto one = Play(1, {.officeBuilt = false});
    ASSERT_EQ(one.exitCode, 0) << one.summary.dump(2);
    EXPECT_EQ(one.summary["daysPlayed"], 1);
    EXPECT_EQ(one.summary["scenes"], Json::parse("[0,1,2,3,4]"));
    bool noted = false;
    for (const Json& note : one.summary["notes"]) noted |= note == "office not built yet: nothing bought";
    EXPECT_TRUE(noted);

    // A second day needs a way out of the office, which is not there.
    const auto two = Play(2, {.officeBuilt = false});
    EXPECT_EQ(two.exitCode, 1);
    EXPECT_EQ(two.summary["daysPlayed"], 1);
    EXPECT_EQ(two.summary["completed"], false);
    EXPECT_EQ(two.summary["stopped"],
              "scene 4 (Office): no operation the player knows and no finish or next button to press");
}

// Scene 2 is built without its next button. Scenes 1 and 2 both count as placeholder, so the
// seconds checked below are about 1.25 for scene 1, whose button shows after one second, plus 10
// of waiting in scene 2.
TEST(AutoPlayer, ReportsWhereItCouldNotGoOn) {
    const auto result = Play(1, {.sceneWithoutButton = 2});
    EXPECT_EQ(result.exitCode, 1);
    const Json& s = result.summary;
    EXPECT_EQ(s["daysPlayed"], 0);
    EXPECT_EQ(s["scenes"], Json::parse("[0,1,2]"));
    EXPECT_EQ(s["stopped"], "scene 2 (Op2): no operation the player knows and no finish or next button to press");
    // It waited its patience out in scene 2, and no longer.
    EXPECT_NEAR(s["operations"]["placeholder"]["seconds"].get<double>(), 1.25 + 10.0, 0.3);
}

// Three days do not fit into 200 frames. Hitting the limit leaves the run incomplete but still
// exits 0, unlike getting stuck, which exits 1.
TEST(AutoPlayer, StopsAtTheFrameLimit) {
    const auto result = Play(3, {}, true, 200);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.summary["stopped"], "frame limit");
    EXPECT_EQ(result.summary["completed"], false);
    EXPECT_EQ(result.summary["frames"], 200);
}

// Both runs share one process, so this also fails if state from the first game leaks into the
// second.
TEST(AutoPlayer, TheSameRunGivesTheSameSummaryAndSnapshot) {
    const auto first = Play(2);
    const auto second = Play(2);
    ASSERT_EQ(first.exitCode, 0);
    EXPECT_EQ(first.summary, second.summary);
    EXPECT_EQ(first.snapshot, second.snapshot);
}

}  // namespace
