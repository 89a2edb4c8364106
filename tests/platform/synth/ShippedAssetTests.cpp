// Every recipe that ships in content/: it renders, it is as long and as big as
// authored, its level is sane, loops wrap without a click, and the sets the
// three operation scenes draw their clips from are complete.

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <set>

#include "SynthTestSupport.h"
#include "platform/audio/AudioClip.h"
#include "platform/synth/Synth.h"
#include "platform/synth/SynthLibrary.h"
#include "platform/ui/Sprite.h"

namespace {

using namespace SynthTest;

// Holds the shipped sounds and pictures to what their own JSON says. The folder listings feed
// parameterised suites, so a recipe added to content is tested without a change here; they are
// read when the suites are registered, before a test body runs. Each suite renders one recipe and
// compares the result with values read directly from the raw file. The tests at the end look
// across recipes instead: clip sets by name prefix, portraits in pairs, and screams against
// grunts.
std::vector<std::string> Shipped(const char* folder) { return Platform::SynthLibrary(ContentDir()).Names(folder); }

// Reads the file without the synthesiser's own parser, so the expected values are independent of
// the code under test. A missing file makes the parse throw.
nlohmann::json Recipe(const char* folder, const std::string& name) {
    std::ifstream in(ContentDir() / folder / (name + ".json"));
    return nlohmann::json::parse(in);
}

std::vector<std::string> ShippedLoops() {
    std::vector<std::string> loops;
    // A recipe without a "loop" field counts as not looping, and one with the field set to false
    // is left out too.
    for (const std::string& name : Shipped("sounds"))
        if (Recipe("sounds", name).value("loop", false)) loops.push_back(name);
    return loops;
}

// "broken-teeth-1" -> "broken_teeth_1": test names take letters, digits and underscores.
std::string TestName(const ::testing::TestParamInfo<std::string>& param) {
    std::string n = param.param;
    // The cast is needed because isalnum is undefined for a negative char. Names must stay
    // distinct after the replacement, since the framework requires unique test names: "a-b" and
    // "a_b" would clash.
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
}

class ShippedSound : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedSound, RendersAsAuthoredWithASaneLevel) {
    const nlohmann::json json = Recipe("sounds", GetParam());
    const auto clip = Platform::LoadSoundRecipe(ContentDir() / "sounds" / (GetParam() + ".json"));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), GetParam());
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->sampleRate(), 44100);
    // The length is rounded to the nearest frame: 0.333 s is 14685.3 frames and must give 14685.
    EXPECT_EQ(clip->frames(), std::llround(json.at("length").get<double>() * 44100.0));

    const auto samples = clip->samples();
    const float peak = Peak(samples);
    // Decibels to amplitude: the default of -3 dB gives 10^(-0.15), about 0.708.
    const float authoredPeak = std::pow(10.0f, json.value("peak", -3.0f) / 20.0f);
    // Checked apart from the authored peak, because for a recipe at 0 dB the tolerance below would
    // let 1.01 through.
    EXPECT_LE(peak, 1.0f);
    EXPECT_NEAR(peak, authoredPeak, 0.01f);
    EXPECT_GT(Rms(samples), 0.02f) << "nearly silent";
}

// The recipe is parsed once and rendered twice, and the samples must match exactly, with no
// tolerance. State carried over from one render to the next, or randomness not fixed by the
// recipe, would show here.
TEST_P(ShippedSound, IsTheSameOnEveryRender) {
    const auto recipe = Platform::SoundRecipe::Parse(Recipe("sounds", GetParam()), GetParam(), GetParam() + ".json");
    const auto first = Platform::SoundSynth::Render(recipe);
    const auto second = Platform::SoundSynth::Render(recipe);
    EXPECT_TRUE(first == second);
}

class ShippedLoop : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedLoop, WrapsWithoutAClick) {
    const nlohmann::json json = Recipe("sounds", GetParam());
    // Confirms that the raw field still says the clip loops before its seam is measured.
    ASSERT_TRUE(json.value("loop", false));
    const auto recipe = Platform::SoundRecipe::Parse(json, GetParam(), GetParam() + ".json");
    const auto s = Platform::SoundSynth::Render(recipe);
    // The seam is measured against the clip's own roughness, so a harsh sound may have a harsher
    // wrap than a smooth one.
    const Seam seam = LoopSeam(s);
    // The wrap is no rougher than the roughest step and bend inside the clip.
    EXPECT_LE(seam.Jump, DifferencePercentile(s, 1, 1.0f));
    EXPECT_LE(seam.Bend, DifferencePercentile(s, 2, 1.0f));
    // It does not hide a seam behind a fade...
    EXPECT_GT(WrapDipDb(s), -4.0f);
    // ...and the level does not step: the last and first 20 ms match within 3 dB.
    const float head = Rms(Window(s, 0.0f, 0.02f));
    const float tail = Rms(Window(s, recipe.Length - 0.02f, recipe.Length));
    // 3 dB is a factor of about 1.41 either way. A silent end fails as well, since the ratio is
    // then zero or infinite.
    EXPECT_NEAR(20.0f * std::log10(head / tail), 0.0f, 3.0f);
}

INSTANTIATE_TEST_SUITE_P(Content, ShippedSound, ::testing::ValuesIn(Shipped("sounds")), TestName);
INSTANTIATE_TEST_SUITE_P(Content, ShippedLoop, ::testing::ValuesIn(ShippedLoops()), TestName);

class ShippedPicture : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedPicture, HasTheAuthoredSizeAndIsNotBlank) {
    const nlohmann::json json = Recipe("pictures", GetParam());
    const auto sprite = Platform::LoadPictureRecipe(ContentDir() / "pictures" / (GetParam() + ".json"));
    ASSERT_NE(sprite, nullptr);
    ASSERT_TRUE(sprite->HasPixels());
    EXPECT_EQ(sprite->name, GetParam());
    EXPECT_EQ(sprite->width, json.at("size").at(0).get<int>());
    EXPECT_EQ(sprite->height, json.at("size").at(1).get<int>());
    // Four bytes per pixel. The test stops here on a mismatch, because the coverage measured below
    // relies on the buffer matching the size.
    ASSERT_EQ(sprite->pixels->size(), static_cast<std::size_t>(sprite->width * sprite->height * 4));

    Pixels p{sprite->width, sprite->height, *sprite->pixels};
    const double coverage = p.Coverage();
    EXPECT_GT(coverage, 0.03) << "almost nothing drawn";
    EXPECT_LT(coverage, 0.99) << "no transparent margin: the HUD would show a box";
}

INSTANTIATE_TEST_SUITE_P(Content, ShippedPicture, ::testing::ValuesIn(Shipped("pictures")), TestName);

// What the scenes' sound managers and HUDs draw on; each list needs at least one clip.
TEST(ShippedContent, HasEveryClipSetTheOperationsPlay) {
    // One row per family of clips. The bounds on length apply to each clip of the family, the
    // bounds on count to the family as a whole.
    struct Set {
        const char* Prefix;
        int Min, Max;  // clips in the set
        float MinSeconds, MaxSeconds;
        bool Loop;
    };
    // Every minimum is at least 1, so a family that is missing altogether fails rather than
    // passing unnoticed.
    const Set sets[] = {
        {"breath-", 2, 4, 1.5f, 3.0f, false},       {"hammer-", 1, 4, 0.05f, 0.6f, false},
        {"broken-teeth-", 1, 4, 0.2f, 1.2f, false}, {"zombie-reaction-", 2, 3, 0.4f, 2.0f, false},
        {"win-", 1, 3, 0.5f, 3.0f, false},          {"detach-", 1, 3, 0.3f, 1.5f, false},
        {"scream-", 1, 3, 0.5f, 2.5f, false},       {"screwdriver-loop", 1, 1, 0.5f, 3.0f, true},
        {"grinder-loop", 1, 1, 0.5f, 3.0f, true},   {"cup-of-head-", 1, 3, 0.2f, 1.2f, false},
        {"stapler-", 1, 3, 0.1f, 0.6f, false},
    };
    const auto names = Shipped("sounds");
    for (const Set& set : sets) {
        int count = 0;
        for (const std::string& name : names) {
            // Searching backwards from position 0 can match only at the start, so this is a
            // "starts with" test. A full name such as "grinder-loop" is a prefix too: a
            // "grinder-loop-2" would be counted and exceed its maximum of 1.
            if (name.rfind(set.Prefix, 0) != 0) continue;
            ++count;
            const nlohmann::json json = Recipe("sounds", name);
            const float length = json.at("length").get<float>();
            EXPECT_GE(length, set.MinSeconds) << name;
            EXPECT_LE(length, set.MaxSeconds) << name;
            EXPECT_EQ(json.value("loop", false), set.Loop) << name;
        }
        EXPECT_GE(count, set.Min) << set.Prefix;
        EXPECT_LE(count, set.Max) << set.Prefix;
    }

    const auto pictures = Shipped("pictures");
    const std::set<std::string> have(pictures.begin(), pictures.end());
    for (const char* name : {"mute", "unmute", "pause", "play", "check-mark", "check-box", "stamp", "progress-frame",
                             "progress-fill", "button-round", "hint-hand", "hint-circle", "portrait-1", "portrait-2",
                             "portrait-3", "portrait-4", "portrait-5"})
        EXPECT_TRUE(have.count(name)) << name;
}

// The five patients must be told apart at a glance: no two portraits share most of their pixels.
TEST(ShippedContent, PortraitsAreClearlyDifferent) {
    // Holds copies of the pixel bytes, so the comparison does not depend on the loaded sprites
    // staying alive.
    std::vector<std::vector<std::uint8_t>> portraits;
    for (int i = 1; i <= 5; ++i)
        portraits.push_back(
            *Platform::LoadPictureRecipe(ContentDir() / "pictures" / ("portrait-" + std::to_string(i) + ".json"))
                 ->pixels);
    // Starting b after a compares each pair once and no portrait with itself: ten pairs for five
    // portraits.
    for (std::size_t a = 0; a < portraits.size(); ++a)
        for (std::size_t b = a + 1; b < portraits.size(); ++b) {
            // One index reads both buffers below, so unequal sizes must stop the test first.
            ASSERT_EQ(portraits[a].size(), portraits[b].size());
            std::size_t differing = 0;
            // Steps a pixel at a time and sums the differences of the first three bytes, leaving
            // the fourth out.
            for (std::size_t i = 0; i < portraits[a].size(); i += 4) {
                int d = 0;
                for (int k = 0; k < 3; ++k)
                    d += std::abs(portraits[a][i + static_cast<std::size_t>(k)] -
                                  portraits[b][i + static_cast<std::size_t>(k)]);
                // A difference of 21 in each of the three channels sums to 63 and counts; 20 in
                // each sums to 60 and does not.
                differing += d > 60;
            }
            // The share is taken over the whole picture, margins included. At 100 by 100, more
            // than 4000 pixels have to differ.
            EXPECT_GT(static_cast<double>(differing) / (static_cast<double>(portraits[a].size()) / 4.0), 0.4)
                << "portrait-" << a + 1 << " and portrait-" << b + 1;
        }
}

// A zombie's grunt sits low, its scream high: their spectral centroids and
// zero-crossing rates say so.
TEST(ShippedContent, ScreamsSitAboveTheLowVoice) {
    struct Measure {
        float Centroid = 0.0f, Crossings = 0.0f;
    };
    // The starting values lose to the first real measurement: a huge one for the minimum, zero for
    // the maximum.
    Measure lowestScream{1e9f, 1e9f}, highestGrunt;
    int screams = 0, grunts = 0;
    for (const std::string& name : Shipped("sounds")) {
        const bool scream = name.rfind("scream-", 0) == 0;
        const bool grunt = name.rfind("zombie-reaction-", 0) == 0;
        if (!scream && !grunt) continue;
        const auto clip = Platform::LoadSoundRecipe(ContentDir() / "sounds" / (name + ".json"));
        const Measure m{SpectralCentroid(clip->samples()), ZeroCrossingRate(clip->samples())};
        if (scream) {
            ++screams;
            // Each field keeps its own extreme, so the two numbers may come from different clips.
            lowestScream = {std::min(lowestScream.Centroid, m.Centroid), std::min(lowestScream.Crossings, m.Crossings)};
        } else {
            ++grunts;
            highestGrunt = {std::max(highestGrunt.Centroid, m.Centroid), std::max(highestGrunt.Crossings, m.Crossings)};
        }
    }
    // Without these two checks an empty family would leave its starting values in place, and the
    // comparisons below would pass on them.
    ASSERT_GT(screams, 0);
    ASSERT_GT(grunts, 0);
    // Compares the closest pair of extremes: with a highest grunt at 800 Hz, the lowest scream
    // must lie above 1200 Hz.
    EXPECT_GT(lowestScream.Centroid, 1.5f * highestGrunt.Centroid)
        << "lowest scream " << lowestScream.Centroid << " Hz, highest grunt " << highestGrunt.Centroid << " Hz";
    EXPECT_GT(lowestScream.Crossings, 1.5f * highestGrunt.Crossings)
        << "lowest scream " << lowestScream.Crossings << "/s, highest grunt " << highestGrunt.Crossings << "/s";
}

}  // namespace
