// Hand-edited recipes go wrong in every way: whatever a value is changed to,
// the synthesiser gives a clip or picture or one SynthError, never anything else.

#include <gtest/gtest.h>

#include <fstream>

#include "SynthTestSupport.h"
#include "platform/synth/Synth.h"
#include "platform/synth/SynthError.h"
#include "platform/synth/SynthLibrary.h"

namespace {

using namespace SynthTest;

// Damages one value at a time in the shipped recipes and checks how synthesis ends. A recursive
// walk lists a pointer to every node of a recipe, containers as well as plain values, each parent
// before its children. The test then picks evenly spaced pointers, puts a replacement at each in a
// fresh copy and synthesises it. A result or a SynthError naming the recipe's file is accepted,
// and another standard exception is a failure.
void Leaves(const nlohmann::json& value, const nlohmann::json::json_pointer& at,
            std::vector<nlohmann::json::json_pointer>& out) {
    out.push_back(at);
    if (value.is_object())
        for (auto it = value.begin(); it != value.end(); ++it) Leaves(it.value(), at / it.key(), out);
    else if (value.is_array())
        for (std::size_t i = 0; i < value.size(); ++i) Leaves(value[i], at / i, out);
}

// Replacement values that break a field in a different way each.
const nlohmann::json Replacements[] = {0,
                                       -1,
                                       1e7,
                                       0.5,
                                       "",
                                       "A4",
                                       nullptr,
                                       true,
                                       nlohmann::json::array(),
                                       nlohmann::json::object(),
                                       nlohmann::json::array({1, 2})};

void Mangle(const char* folder, bool sound) {
    for (const std::string& name : Platform::SynthLibrary(ContentDir()).Names(folder)) {
        std::ifstream in(ContentDir() / folder / (name + ".json"));
        const nlohmann::json original = nlohmann::json::parse(in);
        std::vector<nlohmann::json::json_pointer> at;
        Leaves(original, nlohmann::json::json_pointer(), at);
        // A spread of places, each with a different replacement, so a run stays short.
        const std::size_t tries = 14, stride = std::max<std::size_t>(1, at.size() / tries);
        int results = 0, errors = 0;
        // Starting at 1 skips the root, which the walk lists first.
        for (std::size_t k = 0, i = 1; k < tries && i < at.size(); ++k, i += stride) {
            nlohmann::json changed = original;
            // The index mixes place and try: with a stride of 7 the first three are 1, 9 and 6,
            // which put in -1, an empty object and null.
            changed[at[i]] = Replacements[(i + k) % std::size(Replacements)];
            try {
                // No file name is passed here, so the check on e.file() below also covers the name
                // derived from the recipe's own.
                if (sound) Platform::SynthesizeSound(changed, name);
                else Platform::SynthesizePicture(changed, name);
                ++results;
            } catch (const Platform::SynthError& e) {
                ++errors;
                EXPECT_EQ(e.file(), name + ".json");
                EXPECT_FALSE(e.rule().empty());
            } catch (const std::exception& e) {
                ADD_FAILURE() << name << " with " << at[i].to_string() << " = " << changed[at[i]].dump() << ": "
                              << e.what();
            }
        }
        // Guards the test itself: if no damage were noticed in a recipe, the loop above would pass
        // without having exercised an error.
        EXPECT_GT(errors, 0) << name << ": no change was caught";
        (void)results;
    }
}

TEST(RecipeRobustness, MangledSoundsGiveAClipOrOneError) { Mangle("sounds", true); }
TEST(RecipeRobustness, MangledPicturesGiveAPictureOrOneError) { Mangle("pictures", false); }

}  // namespace
