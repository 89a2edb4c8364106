// Loading recipes by resource name from a content folder, and writing PNGs.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "SynthTestSupport.h"
#include "tests/support/TestDirectory.h"
#include "platform/audio/AudioClip.h"
#include "platform/synth/PngWriter.h"
#include "platform/synth/SynthError.h"
#include "platform/synth/SynthLibrary.h"
#include "platform/ui/Sprite.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace {

// Lays out a small content folder for each test: two good sounds, one of them in a subfolder, a
// sound recipe that parses but breaks a rule, a file that is no recipe, and one picture.
class SynthLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        _root = TestSupport::FreshTestDirectory("zc-synth-library");  // other test runs may run beside this one
        // The folders must exist before the writes below, because opening an output stream does
        // not create them and Write does not report a failure.
        std::filesystem::create_directories(_root / "sounds" / "teeth");
        std::filesystem::create_directories(_root / "pictures");
        Write("sounds/beep.json", R"({"length": 0.1, "layers": [{"source": "sine", "pitch": 880}]})");
        Write("sounds/teeth/knock.json", R"({"length": 0.2, "layers": [{"source": "noise"}]})");
        // Well-formed JSON, but a sine layer needs a pitch, while the noise layer above does
        // without one.
        Write("sounds/broken.json", R"({"length": 0.1, "layers": [{"source": "sine"}]})");
        Write("sounds/notes.txt", "not a recipe");
        Write("pictures/dot.json",
              R"({"size": [8, 6], "shapes": [{"type": "circle", "center": [4, 3], "radius": 2, "fill": "#fff"}]})");
    }
    void TearDown() override { std::filesystem::remove_all(_root); }
    // The stream closes at the end of the statement, so a library reading the file next sees all
    // of the text.
    void Write(const std::string& file, const std::string& text) { std::ofstream(_root / file) << text; }

    std::filesystem::path _root;
};

TEST_F(SynthLibraryTest, MakesEachAssetOnceAndSharesIt) {
    Platform::SynthLibrary library(_root);
    const auto beep = library.Sound("beep");
    ASSERT_NE(beep, nullptr);
    EXPECT_EQ(beep->name(), "beep");
    // 0.1 seconds at 44100 frames per second gives 4410 frames. The knock's 0.2 seconds give 8820
    // in the same way.
    EXPECT_EQ(beep->frames(), 4410);
    // Compares the pointers, so a second clip with equal samples would fail here.
    EXPECT_EQ(library.Sound("beep"), beep);
    // FindSound takes the name with its folder in front, Sound takes it without. Both lead to the
    // same shared clip.
    EXPECT_EQ(library.FindSound("sounds/beep"), beep);
    EXPECT_EQ(library.FindSound("sounds/teeth/knock")->frames(), 8820);

    const auto dot = library.Picture("dot");
    EXPECT_EQ(dot->width, 8);
    EXPECT_EQ(dot->height, 6);
    EXPECT_EQ(library.FindPicture("pictures/dot"), dot);
}

TEST_F(SynthLibraryTest, AnswersOnlyItsOwnFolders) {
    Platform::SynthLibrary library(_root);
    // A name from another folder gives null and no exception, even though a recipe of that name
    // exists.
    EXPECT_EQ(library.FindSound("pictures/dot"), nullptr);
    EXPECT_EQ(library.FindPicture("sounds/beep"), nullptr);
    EXPECT_EQ(library.FindSound("music/theme"), nullptr);
    // Names come in sorted order, without the extension and with subfolders kept. The broken
    // recipe is listed, as listing does not judge contents, but notes.txt is not.
    EXPECT_EQ(library.Names("sounds"), (std::vector<std::string>{"beep", "broken", "teeth/knock"}));
    EXPECT_EQ(library.Names("pictures"), (std::vector<std::string>{"dot"}));
    EXPECT_TRUE(library.Names("missing").empty());
}

TEST_F(SynthLibraryTest, BrokenOrMissingRecipesNameTheirFile) {
    Platform::SynthLibrary library(_root);
    struct Case {
        const char* Name;
        const char* File;
        const char* Rule;
    };
    // Each case fails at another point: a rule inside the recipe, reading the file, and the name
    // itself. The last path would lead to a picture recipe that does exist, so it is the name that
    // gets refused, not a missing file.
    for (const Case& c : {Case{"broken", "sounds/broken.json", "missing field \"pitch\""},
                          Case{"absent", "sounds/absent.json", "cannot read"},
                          Case{"../pictures/dot", "sounds/../pictures/dot", "not a recipe name"}}) {
        try {
            library.Sound(c.Name);
            // Reached only when Sound does not throw. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << c.Name;
        } catch (const Platform::SynthError& e) {
            EXPECT_EQ(e.file(), c.File);
            EXPECT_NE(e.rule().find(c.Rule), std::string::npos) << e.what();
        }
    }
    // A failure is not cached as a success: fixing the file makes it load.
    Write("sounds/broken.json", R"({"length": 0.1, "layers": [{"source": "sine", "pitch": 440}]})");
    // Asks the same library that failed on this name before, so the file must have been read
    // again.
    EXPECT_NE(library.Sound("broken"), nullptr);
}

TEST_F(SynthLibraryTest, PngFilesRoundTripThePixels) {
    Platform::SynthLibrary library(_root);
    const auto dot = library.Picture("dot");
    const std::string file = (_root / "dot.png").string();
    ASSERT_TRUE(Platform::PngWriter::Write(file, *dot));
    int w = 0, h = 0, channels = 0;
    // The 4 asks for four channels whatever the file holds, to match the sprite's four bytes per
    // pixel: 8 by 6 pixels make 192 bytes.
    unsigned char* read = stbi_load(file.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 6);
    EXPECT_TRUE(std::equal(dot->pixels->begin(), dot->pixels->end(), read));
    stbi_image_free(read);

    // A 4 by 4 picture needs 64 bytes, so a buffer of 10 is refused.
    EXPECT_FALSE(Platform::PngWriter::Write(file, 4, 4, std::vector<std::uint8_t>(10)));
    // The writer does not create missing folders. It reports false.
    EXPECT_FALSE(Platform::PngWriter::Write((_root / "no" / "such" / "dir.png").string(), *dot));
    EXPECT_FALSE(Platform::PngWriter::Write(file, *Platform::Sprite::Solid("flat", glm::vec4(1.0f))));
}

}  // namespace
