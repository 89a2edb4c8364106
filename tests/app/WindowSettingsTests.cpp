// The window's remembered settings: read back after a restart (a store closed
// and opened again), the defaults for missing or unusable values, and the
// game's own keys left alone. And the window's title.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/WindowSettings.h"
#include "app/WindowTitle.h"
#include "platform/store/PersistentStore.h"
#include "platform/store/Prefs.h"
#include "tests/support/TestDirectory.h"

namespace {

using App::WindowSettings;

// Prefs reads and writes through one store pointer that outlives a test body, so the fixture
// resets it after each test as well as giving each test a fresh directory.
class WindowSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { _dir = TestSupport::FreshTestDirectory("zc-window-settings"); }
    void TearDown() override {
        // A store that a test body installed is a local of that body and is already gone here, so
        // Prefs must be pointed away from it.
        Platform::Prefs::Use(nullptr);
        std::filesystem::remove_all(_dir);
    }
    std::filesystem::path _dir;
};

constexpr WindowSettings Defaults{540, 960, false};

// Gives one answer for all three fields; the table test below compares them one by one instead, so
// that a failure names the field.
bool Same(const WindowSettings& a, const WindowSettings& b) {
    return a.Width == b.Width && a.Height == b.Height && a.Fullscreen == b.Fullscreen;
}

// The inner braces act as the restart: the first store is destroyed before the second opens the
// same directory, so the values can only come back through what was written there.
TEST_F(WindowSettingsTest, WhatWasSavedIsReadBackAfterARestart) {
    {
        Platform::PersistentStore store(_dir);
        Platform::Prefs::Use(&store);
        Platform::Prefs::SetInt("Money", 777);
        App::SaveWindowSettings({720, 1280, true}, true);
        // Detach before the closing brace destroys the store, or Prefs would point at a dead
        // object.
        Platform::Prefs::Use(nullptr);
    }
    Platform::PersistentStore store(_dir);
    Platform::Prefs::Use(&store);
    EXPECT_TRUE(Same(App::LoadWindowSettings(Defaults), {720, 1280, true}));
    EXPECT_EQ(Platform::Prefs::GetInt("Money"), 777) << "the game's keys keep their meaning";
    for (const char* key : {"StartedMoney", "FurnitureIndex", "DecorIndex", "RoomIndex"})
        EXPECT_FALSE(Platform::Prefs::HasKey(key)) << key;

    // Fullscreen has the desktop's size: the window's own size stays as it was.
    App::SaveWindowSettings({1920, 1080, true}, false);
    EXPECT_TRUE(Same(App::LoadWindowSettings(Defaults), {720, 1280, true}));
    // With true as the second argument the size is stored again, so 600x800 replaces the 720x1280
    // that the call with false left alone.
    App::SaveWindowSettings({600, 800, false}, true);
    EXPECT_TRUE(Same(App::LoadWindowSettings(Defaults), {600, 800, false}));
}

TEST_F(WindowSettingsTest, MissingOrBadValuesReadAsTheDefaults) {
    // An empty optional means the key is never written. Width and height stand or fall together: a
    // width of 800 without a height gives 540x960, not 800x960. The fullscreen value is judged
    // apart, so a stored 2 reads as false while 800x600 is kept.
    struct Case {
        const char* name;
        std::optional<int> width, height, fullscreen;
        WindowSettings expected;
    };
    const std::vector<Case> cases = {
        {"nothing stored", {}, {}, {}, Defaults},
        {"all good", 800, 600, 1, {800, 600, true}},
        {"fullscreen off", 800, 600, 0, {800, 600, false}},
        {"width only", 800, {}, {}, Defaults},
        {"width too small", 10, 600, 0, Defaults},
        {"height too large", 800, 100000, 0, Defaults},
        {"negative", -800, 600, 0, Defaults},
        {"fullscreen neither 0 nor 1", 800, 600, 2, {800, 600, false}},
        {"fullscreen negative", {}, {}, -1, Defaults},
        {"smallest and largest sides",
         App::MinWindowSide,
         App::MaxWindowSide,
         1,
         {App::MinWindowSide, App::MaxWindowSide, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new store for each case keeps the keys of one row from filling the gaps of the next.
        Platform::PersistentStore store;  // in memory, empty
        Platform::Prefs::Use(&store);
        if (c.width) Platform::Prefs::SetInt(App::WindowWidthKey, *c.width);
        if (c.height) Platform::Prefs::SetInt(App::WindowHeightKey, *c.height);
        // This tests whether the optional holds a value, not the value itself, so a fullscreen of
        // 0 is still stored.
        if (c.fullscreen) Platform::Prefs::SetInt(App::FullscreenKey, *c.fullscreen);
        const WindowSettings read = App::LoadWindowSettings(Defaults);
        EXPECT_EQ(read.Width, c.expected.Width);
        EXPECT_EQ(read.Height, c.expected.Height);
        EXPECT_EQ(read.Fullscreen, c.expected.Fullscreen);
        Platform::Prefs::Use(nullptr);
    }
}

// Parts are joined in a fixed order, the player before the recording, and a path is cut to its
// file name: /tmp/day.zcs shows as day.zcs.
TEST(WindowTitle, NamesTheGameAndWhatDrivesIt) {
    struct Case {
        std::vector<std::string_view> args;
        std::string title;
    };
    const std::string dash = " \u2014 ";
    const std::vector<Case> cases = {
        {{}, "Zombie Clinic"},
        {{"--autoplay", "2"}, "Zombie Clinic" + dash + "the built-in player"},
        {{"--record", "/tmp/play.zcs"}, "Zombie Clinic" + dash + "recording to play.zcs"},
        {{"--autoplay", "1", "--record", "/tmp/day.zcs"},
         "Zombie Clinic" + dash + "the built-in player" + dash + "recording to day.zcs"},
    };
    for (const Case& c : cases) {
        const App::ParseResult parsed = App::ParseCommandLine(c.args);
        // Stops here if the arguments are refused, since the options would then say nothing about
        // the title.
        ASSERT_EQ(parsed.Action, App::ParseAction::Run) << parsed.Error;
        EXPECT_EQ(App::WindowTitle(parsed.Options), c.title);
    }
    App::AppOptions scripted;
    scripted.Script = "/some/where/teeth.zcs";
    EXPECT_EQ(App::WindowTitle(scripted), "Zombie Clinic" + dash + "script teeth.zcs");
}

}  // namespace
