// Fuzz target for the sound and picture recipes: any bytes as a recipe give a
// clip or a picture, or one SynthError naming the file and a place in it, never
// a crash, a hang or a blow-up of memory (run it with -rss_limit_mb and
// -timeout: a recipe may cost about a second and some tens of megabytes).
// Checked on every input:
// - an error names the file, and its JSON pointer leads into the recipe (or to
//   a field missing from an object that is in it);
// - a clip has the samples its length asks for; a picture has width x height pixels.
//
// The input's first byte picks the kind (even: a sound, odd: a picture); the
// rest is the recipe's JSON. Built as a libFuzzer target when ZC_FUZZ is on
// (clang). With ZC_FUZZ_REPLAY it gets its own main: `recipe_fuzz_replay
// FILE...` runs those inputs; with no arguments it runs every shipped recipe as
// it is, cut short and with damaged bytes, plus hostile recipes; `recipe_fuzz_replay
// --write-seed DIR` writes the shipped recipes as a seed corpus.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/audio/AudioClip.h"
#include "platform/synth/SoundRecipe.h"
#include "platform/synth/Synth.h"
#include "platform/synth/SynthError.h"
#include "platform/ui/Sprite.h"

namespace {

void Fail(const std::string& what, std::string_view input) {
    std::fprintf(stderr, "recipe fuzz: %s\ninput (%zu bytes): %.*s\n", what.c_str(), input.size(),
                 static_cast<int>(input.size() > 400 ? 400 : input.size()), input.data());
    std::abort();
}

// The pointer leads to a value of the recipe, or to a key missing from an object of it.
bool LeadsIntoTheRecipe(const nlohmann::json& recipe, const std::string& pointer) {
    if (pointer.empty()) return true;
    try {
        const nlohmann::json::json_pointer at(pointer);
        if (recipe.contains(at)) return true;
        return recipe.contains(at.parent_pointer()) && recipe.at(at.parent_pointer()).is_object();
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

void Check(std::string_view input) {
    if (input.empty()) return;
    const bool sound = static_cast<unsigned char>(input[0]) % 2 == 0;
    const std::string_view text = input.substr(1);
    nlohmann::json recipe;
    try {
        recipe = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception&) {
        return;  // not JSON: the content loader's business, not the recipe reader's
    }
    try {
        if (sound) {
            const auto clip = Platform::SynthesizeSound(recipe, "fuzz", "fuzz.json");
            const auto expected = Platform::SoundRecipe::Parse(recipe, "fuzz", "fuzz.json").Frames();
            if (!clip || clip->frames() != expected) Fail("a clip without the samples its length asks for", input);
        } else {
            const auto picture = Platform::SynthesizePicture(recipe, "fuzz", "fuzz.json");
            if (!picture || !picture->pixels ||
                picture->pixels->size() !=
                    static_cast<std::size_t>(picture->width) * static_cast<std::size_t>(picture->height) * 4u)
                Fail("a picture without width x height pixels", input);
        }
    } catch (const Platform::SynthError& e) {
        if (e.file() != "fuzz.json") Fail(std::string("an error naming another file: ") + e.what(), input);
        if (!LeadsIntoTheRecipe(recipe, e.path()))
            Fail(std::string("an error pointing outside the recipe: ") + e.what(), input);
    }
}

}  // namespace

#ifdef ZC_FUZZ_REPLAY

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return std::move(bytes).str();
}

// Every shipped recipe with its kind byte in front.
std::vector<std::string> ShippedInputs() {
    std::vector<std::string> inputs;
    for (const char* folder : {"sounds", "pictures"}) {
        const fs::path root = fs::path(ZC_SHIPPED_CONTENT) / folder;
        for (const auto& entry : fs::recursive_directory_iterator(root))
            if (entry.path().extension() == ".json")
                inputs.push_back(std::string(1, folder[0] == 's' ? '\0' : '\1') + ReadFile(entry.path()));
    }
    return inputs;
}

int Replay(int argc, char** argv) {
    if (argc == 3 && std::string_view(argv[1]) == "--write-seed") {
        fs::create_directories(argv[2]);
        int n = 0;
        for (const std::string& input : ShippedInputs())
            std::ofstream(fs::path(argv[2]) / ("recipe-" + std::to_string(n++)), std::ios::binary) << input;
        return 0;
    }
    if (argc > 1) {
        for (int i = 1; i < argc; ++i) Check(ReadFile(argv[i]));
        std::printf("recipe fuzz: %d inputs ok\n", argc - 1);
        return 0;
    }
    int runs = 0;
    for (const std::string& input : ShippedInputs()) {
        Check(input);
        ++runs;
        for (std::size_t length = 1; length < input.size(); length += 1 + input.size() / 5, ++runs)
            Check(input.substr(0, length));
        for (std::size_t at = 1; at < input.size(); at += 1 + input.size() / 7, ++runs) {
            std::string damaged = input;
            damaged[at] = static_cast<char>(damaged[at] ^ 0x21);
            Check(damaged);
        }
    }
    // The recipes that once took gigabytes or minutes: nested mirrored groups,
    // 10000 nested groups, a long path, many repeats of many voices.
    std::string mirrored;
    for (int i = 0; i < 26; ++i) mirrored += R"({"type": "group", "mirror": true, "shapes": [)";
    mirrored += R"({"type": "circle", "center": [8, 8], "radius": 4, "fill": "#fff"})";
    for (int i = 0; i < 26; ++i) mirrored += "]}";
    std::string deep;
    for (int i = 0; i < 10000; ++i) deep += R"({"type": "group", "shapes": [)";
    for (int i = 0; i < 10000; ++i) deep += "]}";
    std::string path = R"({"type": "path", "fill": "#000", "d": "M 0 0)";
    for (int i = 0; i < 100000; ++i) path += " l 1 1";
    path += "\"}";
    for (const std::string& hostile : {
             "\1" + std::string(R"({"size": [64, 64], "shapes": [)") + mirrored + "]}",
             "\1" + std::string(R"({"size": [64, 64], "shapes": [)") + deep + "]}",
             "\1" + std::string(R"({"size": [2048, 2048], "shapes": [)") + path + "]}",
             std::string("\0", 1) + R"({"length": 60, "layers": [{"source": "saw", "pitch": 100, "voices": 16,
                 "repeat": {"count": 512, "interval": 0.1}}]})",
         }) {
        Check(hostile);
        ++runs;
    }
    std::printf("recipe fuzz: %d built-in inputs ok\n", runs);
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return Replay(argc, argv); }

#else

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Check(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}

#endif
