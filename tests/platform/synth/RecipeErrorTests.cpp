// A broken recipe gives one error that names the file, the JSON path and the rule.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "SynthTestSupport.h"
#include "tests/support/TestDirectory.h"
#include "platform/synth/Synth.h"
#include "platform/synth/SynthError.h"

namespace {

using namespace SynthTest;

// One faulty recipe and the error it must produce. Json has to be well-formed text, because a
// parse failure raises the JSON library's own exception, which ExpectError does not catch. An
// empty Path stands for the recipe's root.
struct Broken {
    const char* Json;
    const char* Path;  // JSON pointer the error must name
    const char* Rule;  // part of the rule it must state
};

// Runs the load and compares every part of the error it throws. The checks are non-fatal, so one
// failing case does not hide the ones after it, and each message carries the recipe or the error
// text to tell the cases apart. Exceptions of other types pass straight through to the test
// framework.
void ExpectError(const std::function<void()>& load, const Broken& c) {
    try {
        load();
        ADD_FAILURE() << "no error for " << c.Json;
    } catch (const Platform::SynthError& e) {
        // The callers pass the bare name "broken"; the error adds the extension.
        EXPECT_EQ(e.file(), "broken.json") << c.Json;
        EXPECT_EQ(e.path(), c.Path) << e.what();
        // Only a fragment has to match, so the rest of the rule's wording can change without
        // touching the tables.
        EXPECT_NE(e.rule().find(c.Rule), std::string::npos) << e.what();
        // The full message joins file, path and rule with colons. An empty pointer is printed as a
        // slash, so an error at the root starts with "broken.json:/: ".
        EXPECT_EQ(std::string(e.what()), "broken.json:" + std::string(*c.Path ? c.Path : "/") + ": " + e.rule());
    }
}

TEST(RecipeErrors, SoundRecipesNameTheBrokenField) {
    // A missing field is reported at the object that lacks it, a bad value or unknown field at its
    // own pointer. Some recipes break two rules and so fix the order of checking: with length -1
    // and no layers, the length is named first. In the pitch curve the times run 0, 0.5, 0.2, so
    // the pointer ends in 2/0, the time of the third point.
    const Broken cases[] = {
        {R"([])", "", "expected an object"},
        {R"({"layers": [{"source": "sine", "pitch": 200}]})", "", "missing field \"length\""},
        {R"({"length": -1, "layers": []})", "/length", "from 0.01"},
        {R"({"length": 1, "layers": []})", "/layers", "at least one layer"},
        {R"({"length": 1, "lenght": 2, "layers": []})", "/lenght", "unknown field"},
        {R"({"length": 1, "layers": [{"source": "organ", "pitch": 200}]})", "/layers/0/source",
         "one of sine, triangle"},
        {R"({"length": 1, "layers": [{"source": "sine"}]})", "/layers/0", "missing field \"pitch\""},
        {R"({"length": 1, "layers": [{"source": "sine", "pitch": "H4"}]})", "/layers/0/pitch", "note name"},
        {R"({"length": 1, "layers": [{"source": "sine", "pitch": {"from": 100, "to": -5, "shape": "exp"}}]})",
         "/layers/0/pitch/to", "from 1"},
        {R"({"length": 1, "layers": [{"source": "noise", "pitch": 200}]})", "/layers/0/pitch", "no pitch"},
        {R"({"length": 1, "layers": [{"source": "sine", "pitch": [[0, 100], [0.5, 200], [0.2, 300]]}]})",
         "/layers/0/pitch/2/0", "backwards"},
        {R"({"length": 1, "layers": [{"source": "sine", "pitch": 100, "chain": [{"type": "lowpass"}]}]})",
         "/layers/0/chain/0", "missing field \"cutoff\""},
        {R"({"length": 1, "layers": [{"source": "saw", "pitch": 100, "chain": [{"type": "formant", "vowel": "y"}]}]})",
         "/layers/0/chain/0/vowel", "expected a vowel"},
        {R"({"length": 1, "layers": [{"source": "sine", "pitch": 100}], "master": [{"type": "delay", "time": 0.1, "feedback": 2}]})",
         "/master/0/feedback", "to 0.95"},
        {R"({"length": 1, "layers": [{"source": "sine", "pitch": 100, "repeat": {"count": 0, "interval": 0.1}}]})",
         "/layers/0/repeat/count", "integer from 1"},
        {R"({"length": 1, "layers": [{"source": "sine", "pitch": 100, "envelope": {"attack": "fast"}}]})",
         "/layers/0/envelope/attack", "expected a number"},
    };
    // Parsing happens inside the lambda, so each case builds its recipe afresh right before it is
    // loaded.
    for (const Broken& c : cases)
        ExpectError([&] { Platform::SynthesizeSound(nlohmann::json::parse(c.Json), "broken"); }, c);
}

TEST(RecipeErrors, PictureRecipesNameTheBrokenField) {
    // Pointers follow nesting, so a box inside a group is /shapes/0/shapes/0. A number out of
    // range in the picture's size is named by index, while a bad box size or a short centre is
    // reported for the whole pair. Faults in path data point at the "d" string, as JSON has no
    // pointer into text. The box from 1 to 5 has sides of 4, which caps its corner radius at 2.
    const Broken cases[] = {
        {R"({"shapes": []})", "", "missing field \"size\""},
        {R"({"size": [0, 10], "shapes": []})", "/size/0", "integer from 1"},
        {R"({"size": [10, 10], "shapes": []})", "/shapes", "at least one shape"},
        {R"({"size": [10, 10], "shapes": [{"type": "blob"}]})", "/shapes/0/type", "one of rect, circle"},
        {R"({"size": [10, 10], "shapes": [{"type": "circle", "center": [5, 5], "radius": 3}]})", "/shapes/0",
         "needs a \"fill\" or an \"outline\""},
        {R"({"size": [10, 10], "shapes": [{"type": "circle", "center": [5], "radius": 3, "fill": "#fff"}]})",
         "/shapes/0/center", "expected [x, y]"},
        {R"({"size": [10, 10], "shapes": [{"type": "circle", "center": [5, 5], "radius": 3, "fill": "red"}]})",
         "/shapes/0/fill", "expected a colour"},
        {R"({"size": [10, 10], "shapes": [{"type": "circle", "center": [5, 5], "radius": 3, "fill": "$skin"}]})",
         "/shapes/0/fill", "no palette colour named \"skin\""},
        {R"({"size": [10, 10], "shapes": [{"type": "group", "shapes": [{"type": "rect", "center": [5, 5], "size": [4, -4], "fill": "#fff"}]}]})",
         "/shapes/0/shapes/0/size", "positive width"},
        {R"({"size": [10, 10], "shapes": [{"type": "path", "d": "M 1 1 L 5 5 X 3", "fill": "#fff"}]})", "/shapes/0/d",
         "unknown path command 'X'"},
        {R"({"size": [10, 10], "shapes": [{"type": "path", "d": "L 1 1", "fill": "#fff"}]})", "/shapes/0/d",
         "starts with M"},
        {R"({"size": [10, 10], "shapes": [{"type": "arc", "center": [5, 5], "radius": 3, "width": 1, "from": 90, "to": 10, "fill": "#fff"}]})",
         "/shapes/0/to", "degrees past"},
        {R"({"size": [10, 10], "shapes": [{"type": "rect", "min": [1, 1], "max": [5, 5], "radius": 9, "fill": "#fff"}]})",
         "/shapes/0/radius", "to 2"},
        {R"({"size": [10, 10], "shapes": [{"type": "circle", "center": [5, 5], "radius": 3,
             "fill": {"gradient": "linear", "from": [0, 0], "to": [1, 1], "stops": [[0, "#fff"]]}}]})",
         "/shapes/0/fill/stops", "at least two"},
    };
    for (const Broken& c : cases)
        ExpectError([&] { Platform::SynthesizePicture(nlohmann::json::parse(c.Json), "broken"); }, c);
}

TEST(RecipeErrors, FilesNameThemselvesAndTheirFolder) {
    // The extra "sounds" level is needed because file errors name the recipe by its folder and
    // file name, not by the full path.
    const auto dir = TestSupport::FreshTestDirectory("zc-synth-errors") / "sounds";
    std::filesystem::create_directories(dir);
    { std::ofstream(dir / "typo.json") << R"({"length": 1, "layers": [{"source": "sine", "pitch": 100,}]})"; }
    try {
        Platform::LoadSoundRecipe(dir / "typo.json");
        // FAIL returns from the test at once, unlike the ADD_FAILURE in ExpectError, which lets
        // the remaining cases run.
        FAIL() << "no error";
    } catch (const Platform::SynthError& e) {
        EXPECT_EQ(e.file(), "sounds/typo.json");
        EXPECT_NE(std::string(e.what()).find("not valid JSON"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("line 1"), std::string::npos) << e.what();
    }
    try {
        // Nothing wrote this file, so the load must report that it cannot be read, in the same
        // folder and file form as a syntax error.
        Platform::LoadSoundRecipe(dir / "absent.json");
        FAIL() << "no error";
    } catch (const Platform::SynthError& e) {
        EXPECT_EQ(e.file(), "sounds/absent.json");
        EXPECT_NE(std::string(e.what()).find("cannot read"), std::string::npos) << e.what();
    }
    // dir is the inner "sounds" folder, so its parent is removed to take the whole test directory
    // away.
    std::filesystem::remove_all(dir.parent_path());
}

}  // namespace
