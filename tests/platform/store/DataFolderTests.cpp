/*
 * Checks how the data folder is chosen: first as a pure function of three strings, then through
 * the real environment and the process-wide override. ScopedEnv changes the variables for one
 * scope and restores them on the way out, so the tests don't affect each other.
 */
#include "platform/store/DataFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Inputs stand in order of precedence. An empty string counts as not set, and the folder name is
// appended to the XDG and home paths but not to an override.
struct ResolveCase {
    const char* name;
    const char* overrideFolder;
    const char* xdgDataHome;
    const char* home;
    const char* expected;
};

const ResolveCase ResolveCases[] = {
    {"OverrideWins", "/srv/saves", "/xdg", "/home/ann", "/srv/saves"},
    {"RelativeOverrideKeptAsGiven", "saves", "/xdg", "/home/ann", "saves"},
    {"XdgDataHome", "", "/xdg/data", "/home/ann", "/xdg/data/zombie-clinic"},
    {"XdgUnsetUsesHome", "", "", "/home/ann", "/home/ann/.local/share/zombie-clinic"},
    {"RelativeXdgIsIgnored", "", "relative/data", "/home/ann", "/home/ann/.local/share/zombie-clinic"},
    {"NothingKnown", "", "", "", ""},
};

class ResolveDataFolderTest : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveDataFolderTest, FollowsTheOrder) {
    const ResolveCase& c = GetParam();
    EXPECT_EQ(Platform::ResolveDataFolder(c.overrideFolder, c.xdgDataHome, c.home), fs::path(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, ResolveDataFolderTest, ::testing::ValuesIn(ResolveCases),
                         [](const auto& test) { return std::string(test.param.name); });

// Sets or unsets a variable for one test and puts it back afterwards.
class ScopedEnv {
public:
    // A null value unsets the variable, which differs from setting it to an empty string. The name
    // is kept as a pointer and must outlive the object, as literals do.
    ScopedEnv(const char* name, const char* value) : _name(name) {
        // Copied at once, because a later setenv may invalidate the pointer from getenv.
        if (const char* old = std::getenv(name)) _old = old;
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        // A variable that was unset before is unset again, not left empty.
        if (_old) {
            setenv(_name, _old->c_str(), 1);
        } else {
            unsetenv(_name);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* _name;
    std::optional<std::string> _old;
};

TEST(DataFolderTest, ReadsTheEnvironmentAndTheOverride) {
    ScopedEnv home("HOME", "/home/bob");
    {
        ScopedEnv xdg("XDG_DATA_HOME", "/tmp/xdg-test");
        EXPECT_EQ(Platform::DataFolder(), fs::path("/tmp/xdg-test/zombie-clinic"));
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        EXPECT_EQ(Platform::DataFolder(), fs::path("/home/bob/.local/share/zombie-clinic"));
        Platform::SetDataFolderOverride("/tmp/override-test");
        EXPECT_EQ(Platform::DataFolder(), fs::path("/tmp/override-test"));
        // An empty path clears the override, which would otherwise last into later tests.
        Platform::SetDataFolderOverride({});
        EXPECT_EQ(Platform::DataFolder(), fs::path("/home/bob/.local/share/zombie-clinic"));
    }
}

TEST(DataFolderTest, WithoutHomeFallsBackToThePasswordDatabase) {
    ScopedEnv home("HOME", nullptr);
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    const fs::path folder = Platform::DataFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(folder.is_absolute()) << folder;
    // Only the end of the path is checked, as the home folder depends on the user running the
    // test.
    EXPECT_EQ(folder.filename(), "zombie-clinic");
    EXPECT_EQ(folder.parent_path().filename(), "share");
}

}  // namespace
