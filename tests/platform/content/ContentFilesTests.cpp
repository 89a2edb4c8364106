/*
 * Builds a small content folder on disk for each test, adds links, pipes or many files to it, then
 * reads it with ContentFiles::FromDirectory and checks both the bytes and the list of faults.
 * SetUp makes the folder and one file outside it, and every test adds its own entries before that
 * single read. A bad entry must show up as a fault under its own path while the good files beside
 * it still load.
 */
#include "platform/content/ContentFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/TestDirectory.h"

namespace {

namespace fs = std::filesystem;
using Platform::Content::ContentFiles;

class ContentFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = TestSupport::FreshTestDirectory("zc-content-files");
        // The content root lies one level below the test directory, so outside.json can sit beside
        // it: reachable from templates by ../../outside.json, yet not part of the folder being
        // read.
        _root = _dir / "content";
        fs::create_directories(_root / "templates");
        fs::create_directories(_root / "scenes");
        Write(_root / "build.json", "{}");
        Write(_root / "templates" / "real.json", R"({"name": "Real"})");
        Write(_dir / "outside.json", R"({"name": "Secret"})");
    }
    // remove_all deletes symbolic links without following them, so links that loop or point back
    // at _dir do no harm here.
    void TearDown() override { fs::remove_all(_dir); }

    // The temporary stream closes at the end of the statement, so the text is written out before
    // anything reads the file. The parent folder must exist already: a failed open throws nothing
    // and leaves no file.
    static void Write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }
    // Compares whole strings, so path, reason and link target must all match; the order of the
    // faults does not matter.
    bool HasFault(const ContentFiles& files, const std::string& expected) const {
        const auto& faults = files.ReadFaults();
        return std::find(faults.begin(), faults.end(), expected) != faults.end();
    }
    static std::string Faults(const ContentFiles& files) {
        std::string all;
        for (const std::string& fault : files.ReadFaults()) all += fault + "\n";
        return all;
    }

    fs::path _dir;
    fs::path _root;
};

TEST_F(ContentFilesTest, EntriesThatCannotBeReadAreFaultsUnderTheirOwnPath) {
    // A relative target is looked up from the link's own folder. Nothing is there for the first
    // link, and the second names itself, which gives the two different system errors below.
    fs::create_symlink("nowhere.json", _root / "templates" / "dangling.json");
    fs::create_symlink("loop.json", _root / "templates" / "loop.json");
    ASSERT_EQ(mkfifo((_root / "scenes" / "pipe.json").c_str(), 0600), 0);  // reading it would wait for ever
    const ContentFiles files = ContentFiles::FromDirectory(_root);
    // Exactly three, so the ordinary files beside the bad entries add no fault of their own.
    EXPECT_EQ(files.ReadFaults().size(), 3u) << Faults(files);
    EXPECT_TRUE(HasFault(files, "templates/dangling.json: cannot read the link: No such file or directory"))
        << Faults(files);
    EXPECT_TRUE(HasFault(files, "templates/loop.json: cannot read the link: Too many levels of symbolic links"))
        << Faults(files);
    EXPECT_TRUE(HasFault(files, "scenes/pipe.json: cannot read: a FIFO")) << Faults(files);
    EXPECT_NE(files.Find("templates/real.json"), nullptr);  // the rest is read as before
}

TEST_F(ContentFilesTest, LinksOutOfTheFolderAreNotFollowed) {
    fs::create_symlink(_dir / "outside.json", _root / "templates" / "stolen.json");
    // From templates, the first .. is the content folder and the second is _dir, so this reaches
    // the same file as the absolute link above.
    fs::create_symlink("../../outside.json", _root / "templates" / "relative.json");
    fs::create_symlink(_dir, _root / "templates" / "everything");
    const ContentFiles files = ContentFiles::FromDirectory(_root);
    // The fault prints the resolved target, so the expected path is resolved too; the test
    // directory may itself be reached through a link.
    const std::string target = fs::canonical(_dir / "outside.json").string();
    EXPECT_TRUE(
        HasFault(files, "templates/stolen.json: links out of the content folder (to " + target + "); not followed"))
        << Faults(files);
    EXPECT_TRUE(
        HasFault(files, "templates/relative.json: links out of the content folder (to " + target + "); not followed"))
        << Faults(files);
    EXPECT_TRUE(HasFault(files, "templates/everything: links out of the content folder (to " +
                                    fs::canonical(_dir).string() + "); not followed"))
        << Faults(files);
    // Checks under every name that was read, in case the outside text came in by another path,
    // such as through the linked directory.
    for (const auto& [path, bytes] : files.Files()) EXPECT_EQ(bytes.find("Secret"), std::string::npos) << path;
}

TEST_F(ContentFilesTest, LinksInsideTheFolderAreFollowedAndLoopsEndThere) {
    fs::create_symlink("real.json", _root / "templates" / "alias.json");
    fs::create_symlink("../templates", _root / "scenes" / "shared");
    fs::create_symlink("..", _root / "templates" / "up");  // back to the content folder itself
    const ContentFiles files = ContentFiles::FromDirectory(_root);
    EXPECT_TRUE(files.ReadFaults().empty()) << Faults(files);
    ASSERT_NE(files.Find("templates/alias.json"), nullptr);
    EXPECT_EQ(*files.Find("templates/alias.json"), R"({"name": "Real"})");
    EXPECT_NE(files.Find("scenes/shared/real.json"), nullptr);
    // The link leads back to a folder that contains it, so nothing is listed below it, and this is
    // not counted as a fault.
    EXPECT_EQ(files.Find("templates/up/build.json"), nullptr);
}

// Enough files to be read on several threads: each arrives whole under its own
// name, whatever its size, and a fault among them is still reported.
TEST_F(ContentFilesTest, ManyFilesAreEachReadWholeUnderTheirOwnName) {
    fs::create_directories(_root / "assets" / "many");
    std::vector<std::string> expected;
    // The length is i * i * 5 modulo 70000: file 118 gets 69620 letters after its "118:", which is
    // past 65536, while file 119 wraps round to 805.
    for (int i = 0; i < 150; ++i) {
        // Sizes from empty to past the reads' usual 64 KiB, each file its own bytes.
        std::string text = std::to_string(i) + ":" +
                           std::string(static_cast<std::size_t>(i * i * 5 % 70000), 'a' + static_cast<char>(i % 26));
        // File 7 is truly empty. It must still be found, as an empty string and not as a null
        // pointer.
        if (i == 7) text.clear();
        Write(_root / "assets" / "many" / ("file" + std::to_string(i) + ".json"), text);
        expected.push_back(text);
    }
    ASSERT_EQ(mkfifo((_root / "assets" / "many" / "pipe.json").c_str(), 0600), 0);
    const ContentFiles files = ContentFiles::FromDirectory(_root);
    EXPECT_EQ(files.ReadFaults(), std::vector<std::string>{"assets/many/pipe.json: cannot read: a FIFO"});
    for (int i = 0; i < 150; ++i) {
        const std::string* bytes = files.Find("assets/many/file" + std::to_string(i) + ".json");
        ASSERT_NE(bytes, nullptr) << i;
        EXPECT_EQ(*bytes, expected[static_cast<std::size_t>(i)]) << i;
    }
    EXPECT_NE(files.Find("templates/real.json"), nullptr);
}

}  // namespace
