/*
 * Checks the command-line parser in-process: argument lists go in, and the resulting action,
 * option values or error text are compared. The fixture makes one scratch folder for the suite,
 * and Parse puts its paths in place of the placeholders before it calls ParseCommandLine, so path
 * checks meet a real folder and a real file. Refused command lines sit in a table with their whole
 * messages, while accepted ones have tests of their own. The usage text is checked at the end
 * without the folder.
 */
#include "app/AppOptions.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using App::ParseAction;
using App::ParseCommandLine;
using App::ParseResult;

// A scratch folder with a script file in it; "{dir}" and "{script}" in the
// cases below stand for them.
class ParseTest : public ::testing::Test {
protected:
    // Runs once for the whole suite, before the first test. The process id in the folder name
    // keeps test processes that run at the same time apart, and the script file has to exist
    // because --script is checked against the disk.
    static void SetUpTestSuite() {
        Dir() = fs::temp_directory_path() / ("zc-app-options-" + std::to_string(getpid()));
        fs::create_directories(Dir());
        std::ofstream(Dir() / "day.script") << "quit\n";
    }
    static void TearDownTestSuite() { fs::remove_all(Dir()); }
    // The function-local static gives the static setup, teardown and helpers one shared path. It
    // is returned by reference so that SetUpTestSuite can assign it; until then it is empty, so
    // Expand must not run earlier.
    static fs::path& Dir() {
        static fs::path dir;
        return dir;
    }

    // Turns "{dir}/state.jsonl" into the real path below the scratch folder. It serves the
    // arguments and the expected messages alike, so both sides spell a path the same way.
    static std::string Expand(std::string arg) {
        for (auto [key, value] : {std::pair<std::string, std::string>{"{dir}", Dir().string()},
                                  {"{script}", (Dir() / "day.script").string()}}) {
            // Replaces the first occurrence of each placeholder only; a second "{dir}" in the same
            // string would stay as it is.
            if (auto at = arg.find(key); at != std::string::npos) arg.replace(at, key.size(), value);
        }
        return arg;
    }
    // The views point into the strings of `expanded`, so that vector must be complete before they
    // are taken and must outlive the call. Adding to it afterwards could move the strings and
    // leave the views dangling.
    static ParseResult Parse(const std::vector<std::string>& raw) {
        std::vector<std::string> expanded;
        for (const auto& a : raw) expanded.push_back(Expand(a));
        std::vector<std::string_view> args(expanded.begin(), expanded.end());
        return ParseCommandLine(std::span<const std::string_view>(args));
    }
};

// One refused command line, without the program name, and the complete message it must produce.
struct BadCase {
    std::vector<std::string> args;
    std::string message;  // "{dir}" expands as in the arguments
};

// Messages are compared whole, so a change of wording in the parser has to be made here too.
// Several cases sit just past a limit: 16385 pixels, 0.1001 seconds, and a seed of
// 18446744073709551616, one more than 64 bits hold. 1e-300 is above zero as written but too small
// for a float. An argument starting with two dashes is not taken as a value, so "--frames
// --headless" lacks one, whereas "-3" is taken and then refused as a number. Control characters
// and quotes from the input come back escaped.
const BadCase BadCases[] = {
    {{"--fast"}, R"(zombie-clinic: unknown option "--fast" (see --help))"},
    {{"-h"}, R"(zombie-clinic: unexpected argument "-h" (options start with --; see --help))"},
    {{"--headless", "10"}, R"(zombie-clinic: unexpected argument "10" (options start with --; see --help))"},
    {{"--"}, R"(zombie-clinic: unexpected argument "--" (options start with --; see --help))"},
    {{"--headless=yes"}, R"(zombie-clinic: --headless takes no value, got "--headless=yes")"},
    {{"--frames"}, "zombie-clinic: --frames: missing its value (--frames N)"},
    {{"--frames", "--headless"}, "zombie-clinic: --frames: missing its value (--frames N)"},
    {{"--script", "--headless"}, "zombie-clinic: --script: missing its value (--script FILE)"},
    {{"--frames", "abc"},
     R"(zombie-clinic: --frames: expected a whole number of frames from 1 to 9223372036854775807, got "abc")"},
    {{"--frames", "0"},
     R"(zombie-clinic: --frames: expected a whole number of frames from 1 to 9223372036854775807, got "0")"},
    {{"--frames", "-3"},
     R"(zombie-clinic: --frames: expected a whole number of frames from 1 to 9223372036854775807, got "-3")"},
    {{"--frames", "1.5"},
     R"(zombie-clinic: --frames: expected a whole number of frames from 1 to 9223372036854775807, got "1.5")"},
    {{"--frames", " 5"},
     R"(zombie-clinic: --frames: expected a whole number of frames from 1 to 9223372036854775807, got " 5")"},
    {{"--frames", "99999999999999999999"},
     R"(zombie-clinic: --frames: expected a whole number of frames from 1 to 9223372036854775807, got "99999999999999999999")"},
    {{"--frames="}, R"(zombie-clinic: --frames: expected a whole number of frames from 1 to 9223372036854775807, got "")"},
    {{"--dt", "abc"}, R"(zombie-clinic: --dt: expected a number of seconds greater than 0 and at most 0.1, got "abc")"},
    {{"--dt", "0"}, R"(zombie-clinic: --dt: expected a number of seconds greater than 0 and at most 0.1, got "0")"},
    {{"--dt", "-0.5"},
     R"(zombie-clinic: --dt: expected a number of seconds greater than 0 and at most 0.1, got "-0.5")"},
    {{"--dt", "1.01"},
     R"(zombie-clinic: --dt: expected a number of seconds greater than 0 and at most 0.1, got "1.01")"},
    {{"--dt", "0.18"},
     R"(zombie-clinic: --dt: expected a number of seconds greater than 0 and at most 0.1, got "0.18")"},
    {{"--dt", "0.1001"},
     R"(zombie-clinic: --dt: expected a number of seconds greater than 0 and at most 0.1, got "0.1001")"},
    {{"--dt", "nan"}, R"(zombie-clinic: --dt: expected a number of seconds greater than 0 and at most 0.1, got "nan")"},
    {{"--dt", "1e-300"},
     R"(zombie-clinic: --dt: expected a number of seconds greater than 0 and at most 0.1, got "1e-300")"},
    {{"--dt", "a\nb\""},
     R"(zombie-clinic: --dt: expected a number of seconds greater than 0 and at most 0.1, got "a\x0ab\"")"},
    {{"--seed", "-1"}, R"(zombie-clinic: --seed: expected a whole number from 0 to 18446744073709551615, got "-1")"},
    {{"--seed", "18446744073709551616"},
     R"(zombie-clinic: --seed: expected a whole number from 0 to 18446744073709551615, got "18446744073709551616")"},
    {{"--width", "0"}, R"(zombie-clinic: --width: expected a whole number of pixels from 1 to 16384, got "0")"},
    {{"--width", "720px"}, R"(zombie-clinic: --width: expected a whole number of pixels from 1 to 16384, got "720px")"},
    {{"--height", "16385"},
     R"(zombie-clinic: --height: expected a whole number of pixels from 1 to 16384, got "16385")"},
    {{"--autoplay", "0"},
     R"(zombie-clinic: --autoplay: expected a whole number of days from 1 to 2147483647, got "0")"},
    {{"--autoplay", "99999999999"},
     R"(zombie-clinic: --autoplay: expected a whole number of days from 1 to 2147483647, got "99999999999")"},
    {{"--data-dir", ""}, R"(zombie-clinic: --data-dir: expected a folder, got "")"},
    {{"--content", "{dir}/missing"}, R"(zombie-clinic: --content: no such folder "{dir}/missing")"},
    {{"--content", "{script}"}, R"(zombie-clinic: --content: no such folder "{script}")"},
    {{"--script", "{dir}/missing.script"}, R"(zombie-clinic: --script: no such file "{dir}/missing.script")"},
    {{"--script", "{dir}"}, R"(zombie-clinic: --script: "{dir}" is not a file)"},
    {{"--state-out", "{dir}/no/such/s.jsonl"},
     R"(zombie-clinic: --state-out: the folder "{dir}/no/such" does not exist)"},
    {{"--screenshot", "{dir}"}, R"(zombie-clinic: --screenshot: "{dir}" is a folder, expected a file name)"},
    {{"--track", "@hammer"}, R"(zombie-clinic: --track: expected an object name without the "@", got "@hammer")"},
    {{"--track", "tray", "--track", "tray"}, R"(zombie-clinic: --track: "tray" is tracked twice)"},
    {{"--frames", "10", "--frames", "20"}, "zombie-clinic: --frames is given more than once"},
    {{"--headless", "--headless"}, "zombie-clinic: --headless is given more than once"},
    {{"--script", "{script}", "--autoplay", "2"}, "zombie-clinic: --script and --autoplay cannot be used together"},
    {{"--script", "{script}", "--no-buy"}, "zombie-clinic: --no-buy is for the built-in player, not for --script"},
    {{"--check-content", "--autoplay", "1"},
     "zombie-clinic: --check-content runs on its own, without --script or --autoplay"},
    // The first fault wins, and --help after it is not reached.
    {{"--frames", "x", "--dt", "y", "--help"},
     R"(zombie-clinic: --frames: expected a whole number of frames from 1 to 9223372036854775807, got "x")"},
};

TEST_F(ParseTest, EachBadCommandLineGetsItsOneMessage) {
    for (const BadCase& c : BadCases) {
        std::string joined;
        for (const auto& a : c.args) joined += " " + a;
        // Names the command line in a failure, since all cases share the same expectations;
        // placeholders appear there unexpanded.
        SCOPED_TRACE("zombie-clinic" + joined);
        const ParseResult result = Parse(c.args);
        EXPECT_EQ(result.Action, ParseAction::Error);
        EXPECT_EQ(result.Error, Expand(c.message));
        // Guards the table as well: an expected message with a real line break in it could pass
        // the comparison above, but not this check.
        EXPECT_EQ(result.Error.find('\n'), std::string::npos);
    }
}

// Holds the options that go together in one command line. --script and --check-content are absent
// because each of them conflicts with --autoplay. The seed is the largest unsigned 64-bit number,
// which a signed conversion would refuse or change.
TEST_F(ParseTest, EveryOptionParsesIntoItsField) {
    const ParseResult r = Parse({"--headless",
                                 "--frames",
                                 "10",
                                 "--dt",
                                 "0.02",
                                 "--seed",
                                 "18446744073709551615",
                                 "--data-dir",
                                 "saves",
                                 "--content",
                                 "{dir}",
                                 "--width",
                                 "720",
                                 "--height",
                                 "1280",
                                 "--state-out",
                                 "{dir}/state.jsonl",
                                 "--track",
                                 "hammer",
                                 "--track",
                                 "tray",
                                 "--screenshot",
                                 "shot.png",
                                 "--autoplay",
                                 "3",
                                 "--no-buy"});
    // Stops here when parsing failed, because the field checks below would then only add noise to
    // the real message.
    ASSERT_EQ(r.Action, ParseAction::Run) << r.Error;
    const App::AppOptions& o = r.Options;
    EXPECT_TRUE(o.Headless);
    EXPECT_EQ(o.Frames, 10);
    EXPECT_EQ(o.Dt, 0.02f);
    EXPECT_EQ(o.Seed, 18446744073709551615ull);
    EXPECT_EQ(o.DataDir, fs::path("saves"));
    EXPECT_EQ(o.ContentDir, Dir());
    EXPECT_EQ(o.Width, 720);
    EXPECT_EQ(o.Height, 1280);
    EXPECT_EQ(o.StateOut, Dir() / "state.jsonl");
    // --track may be repeated, unlike --frames; the names are kept in the order given.
    EXPECT_EQ(o.Tracks, (std::vector<std::string>{"hammer", "tray"}));
    EXPECT_EQ(o.Screenshot, fs::path("shot.png"));
    EXPECT_EQ(o.AutoplayDays, 3);
    EXPECT_TRUE(o.NoBuy);
    EXPECT_FALSE(o.CheckContent);
    EXPECT_TRUE(o.Script.empty());

    // From here on the "--name=value" spelling is used, which must behave like the name and the
    // value as two arguments.
    const ParseResult s = Parse({"--script={script}", "--check-content"});
    ASSERT_EQ(s.Action, ParseAction::Error) << "check-content with a script is refused";
    const ParseResult t = Parse({"--headless", "--script={script}", "--seed=0"});
    ASSERT_EQ(t.Action, ParseAction::Run) << t.Error;
    EXPECT_EQ(t.Options.Script, Dir() / "day.script");
    EXPECT_EQ(t.Options.Seed, 0u);
}

// An empty command line is a valid one: it asks for a run, not for the help text.
TEST_F(ParseTest, NothingGivenLeavesEveryDefault) {
    const ParseResult r = Parse({});
    ASSERT_EQ(r.Action, ParseAction::Run);
    const App::AppOptions& o = r.Options;
    EXPECT_FALSE(o.Headless);
    // Each of these counts as not given when it converts to false.
    EXPECT_FALSE(o.Frames || o.Dt || o.Seed || o.Width || o.Height || o.AutoplayDays);
    EXPECT_TRUE(o.DataDir.empty() && o.ContentDir.empty() && o.StateOut.empty() && o.Screenshot.empty() &&
                o.Script.empty() && o.Tracks.empty());
    EXPECT_FALSE(o.NoBuy || o.CheckContent);
}

// The counterpart of the refusals in the table: the limits themselves belong to the allowed
// ranges, so 16384 passes where 16385 does not.
TEST_F(ParseTest, BoundaryValuesAreAccepted) {
    const ParseResult r = Parse({"--dt=0.1", "--width=1", "--height", "16384", "--frames", "9223372036854775807"});
    ASSERT_EQ(r.Action, ParseAction::Run) << r.Error;
    // The float nearest to 0.1 is about 0.1000000015, slightly above the double 0.1. A range check
    // that widened the float and compared it with the double would refuse the limit itself.
    EXPECT_EQ(r.Options.Dt, 0.1f) << "the window's longest frame";
    EXPECT_EQ(r.Options.Width, 1);
    EXPECT_EQ(r.Options.Height, 16384);
    EXPECT_EQ(r.Options.Frames, INT64_MAX);
    const ParseResult small = Parse({"--dt", "1e-6"});
    ASSERT_EQ(small.Action, ParseAction::Run) << small.Error;
    // The dereference relies on the ASSERT above, which ends the test if the value was refused.
    EXPECT_FLOAT_EQ(*small.Options.Dt, 1e-6f);
}

// Arguments are handled from left to right, and help or version ends the parsing. This mirrors the
// last case of the table, where the bad value comes first and wins over --help.
TEST_F(ParseTest, HelpAndVersionAnswerWhenReached) {
    EXPECT_EQ(Parse({"--help"}).Action, ParseAction::Help);
    EXPECT_EQ(Parse({"--headless", "--version"}).Action, ParseAction::Version);
    // Reached before the bad value: the later fault is never looked at.
    EXPECT_EQ(Parse({"--help", "--frames", "abc"}).Action, ParseAction::Help);
    // --version takes no value, so the form with "=" is an error and not a request for the
    // version.
    EXPECT_EQ(Parse({"--version=2"}).Action, ParseAction::Error);
    // ZC_EXPECTED_VERSION is not defined in these sources and has to come from the build.
    EXPECT_EQ(App::VersionText(), std::string("zombie-clinic ") + ZC_EXPECTED_VERSION);
}

TEST_F(ParseTest, QualityTakesItsFourNames) {
    // Without the option the value is empty, which callers can tell apart from an explicit "auto".
    EXPECT_FALSE(Parse({}).Options.Quality.has_value());
    const std::pair<const char*, Platform::QualityChoice> names[] = {{"low", Platform::QualityChoice::Low},
                                                                     {"medium", Platform::QualityChoice::Medium},
                                                                     {"high", Platform::QualityChoice::High},
                                                                     {"auto", Platform::QualityChoice::Auto}};
    for (const auto& [name, choice] : names) {
        const ParseResult r = Parse({"--quality", name});
        ASSERT_EQ(r.Action, ParseAction::Run) << r.Error;
        EXPECT_EQ(r.Options.Quality, choice) << name;
    }
    // "Low" shows that case matters. The empty string goes through the "=" form, so it counts as a
    // bad value and not as a missing one.
    for (const char* bad : {"ultra", "Low", ""}) {
        const ParseResult r = Parse({std::string("--quality=") + bad});
        EXPECT_EQ(r.Error,
                  std::string(R"(zombie-clinic: --quality: expected low, medium, high or auto, got ")") + bad + "\"");
    }
    // The line break and the two spaces tie the text to the start of a usage line; the space at
    // the end separates the placeholder from its description.
    EXPECT_NE(App::UsageText().find("\n  --quality LEVEL "), std::string::npos);
}

TEST(UsageTest, ListsEveryOptionOnItsOwnLineAndTheExitCodes) {
    const std::string usage = App::UsageText();
    const char* options[] = {
        "--headless",      "--frames N", "--dt SECONDS",     "--seed N",  "--data-dir DIR",    "--content DIR",
        "--width W",       "--height H", "--state-out FILE", "--track T", "--screenshot FILE", "--script FILE",
        "--autoplay DAYS", "--no-buy",   "--check-content",  "--help",    "--version"};
    for (const char* option : options) {
        // The space after the option makes the match end at a whole word: "--seed N" would not be
        // satisfied by "--seed NUMBER".
        EXPECT_NE(usage.find(std::string("\n  ") + option + " "), std::string::npos) << option;
    }
    // For code 1 only the number and its layout are fixed, so its description may be reworded
    // without touching this test.
    for (const char* code : {"\n  0  done", "\n  1  ", "\n  2  bad command line", "\n  3  content failed"}) {
        EXPECT_NE(usage.find(code), std::string::npos) << code;
    }
}

}  // namespace
