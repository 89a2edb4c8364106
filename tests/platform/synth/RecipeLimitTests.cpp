// Recipes that ask for more work than a picture or a sound is worth: each is
// refused at once with the file, the JSON path and the limit, instead of
// running for minutes, taking gigabytes or overflowing the stack.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <string>

#include "SynthTestSupport.h"
#include "platform/synth/Synth.h"
#include "platform/synth/SynthError.h"

namespace {

using Json = nlohmann::json;

// Builds picture and sound recipes in memory whose work exceeds a limit, and checks that the
// synthesiser turns each one down. Small builders make the common JSON, and each test gathers its
// recipes in a table of rows holding the expected path and part of the rule. Every row goes
// through one checker, which compares the thrown SynthError with the row and bounds the time
// taken. A last test comes at the same limits from below and expects no exception.
struct Limit {
    const char* what;
    Json recipe;
    std::string path;  // JSON pointer of the fault
    std::string rule;  // part of its rule
};

Json Picture(Json shapes, int side = 128) { return {{"size", {side, side}}, {"shapes", std::move(shapes)}}; }

Json Circle() { return {{"type", "circle"}, {"center", {64, 64}}, {"radius", 20}, {"fill", "#ff0000"}}; }

// `levels` groups, each inside the last, every one mirrored: it doubles what it holds.
// Written as text: nesting JSON values one in another copies them all each time.
Json MirroredGroups(int levels) {
    // The text grows by one opening and one closing piece per level, so the cost is linear in
    // `levels`. The single circle sits in the innermost group.
    std::string text;
    for (int i = 0; i < levels; ++i) text += R"({"type": "group", "mirror": true, "shapes": [)";
    text += Circle().dump();
    for (int i = 0; i < levels; ++i) text += "]}";
    return Picture(Json::array({Json::parse(text)}));
}

// Zero levels gives "/shapes/0", the outermost shape. Sixteen gives seventeen steps, which is the
// first group beyond a depth of 16.
std::string NestedPath(int levels) {
    std::string path = "/shapes/0";
    for (int i = 0; i < levels; ++i) path += "/shapes/0";
    return path;
}

Json Points(int count) {
    Json points = Json::array();
    // Both coordinates stay within 0 to 99 whatever the count: point 12345 is (45, 23). That
    // leaves the number of points as the thing at fault.
    for (int i = 0; i < count; ++i) points.push_back({i % 100, i / 100 % 100});
    return points;
}

Json Sound(Json layers, double length = 1.0) { return {{"length", length}, {"layers", std::move(layers)}}; }

Json Sine() { return {{"source", "sine"}, {"pitch", 440}}; }

// Another exception type is not caught here and fails the test through the framework. The rule is
// matched as a substring, so its wording may grow around the expected part.
void Expect(const Limit& c, const std::function<void(const Json&)>& make) {
    SCOPED_TRACE(c.what);
    const auto started = std::chrono::steady_clock::now();
    try {
        make(c.recipe);
        // This failure does not end the function, so the time check below still runs for a recipe
        // that was wrongly accepted.
        ADD_FAILURE() << "no error";
    } catch (const Platform::SynthError& e) {
        EXPECT_EQ(e.file(), "hostile.json");
        EXPECT_EQ(e.path(), c.path) << e.what();
        EXPECT_NE(e.rule().find(c.rule), std::string::npos) << e.what();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The time is judged after the call has returned, so a runaway recipe is reported but not cut
    // short.
    EXPECT_LT(seconds, 5.0) << "the refusal itself took too long";
}

TEST(RecipeLimits, PicturesThatAskForTooMuchAreRefused) {
    Json longPath = {{"type", "path"}, {"fill", "#000000"}};
    std::string d = "M 0 0";
    // With the opening move this makes 70001 points, past the 65536 allowed.
    for (int i = 0; i < 70000; ++i) d += " L " + std::to_string(i % 128) + " " + std::to_string(i % 97);
    longPath["d"] = d;
    Json manyStops = {{"gradient", "linear"}, {"from", {0, 0}}, {"to", {1, 1}}, {"stops", Json::array()}};
    // The inclusive bound gives 65 stops. Their offsets run evenly from 0 to 1, so the count is
    // what breaks the rule.
    for (int i = 0; i <= 64; ++i) manyStops["stops"].push_back({i / 64.0, "#ffffff"});
    // A polygon of 60000 points over the whole of a 2048 picture: 4 million pixels, each
    // testing every edge. Refused before a pixel is drawn.
    Json ring = Json::array();
    for (int i = 0; i < 60000; ++i) {
        const double angle = 6.283185307 * i / 60000.0;
        // A radius of 1020 about 1024 spans 4 to 2044, inside the picture. At 60000 the points are
        // also under the 65536 limit, so the cost of the pixel tests is what must be caught.
        ring.push_back({1024 + 1020 * std::cos(angle), 1024 + 1020 * std::sin(angle)});
    }
    // The cheap circle comes first so that the error has to name the second shape, /shapes/1.
    const Json bigPolygon = Picture({{{"type", "circle"}, {"center", {64, 64}}, {"radius", 20}, {"fill", "#000000"}},
                                     {{"type", "polygon"}, {"points", ring}, {"fill", "#00ff00"}}},
                                    2048);
    // 200 bytes pass the 256-byte text limit, which leaves the size of the drawn text to be
    // refused.
    Json wideText = {
        {"type", "text"}, {"text", std::string(200, 'W')}, {"center", {64, 64}}, {"size", 1024}, {"fill", "#000000"}};

    // Thirteen groups pass the depth limit of 16 but double one circle to 2^13 = 8192, so the
    // shape count is what stops them, reported at the outermost group.
    const Limit cases[] = {
        // The recipe that grew to 18.8 GB: 26 nested mirrored groups.
        {"26 nested mirrored groups", MirroredGroups(26), NestedPath(16), "groups nested deeper than 16 levels"},
        {"10000 nested groups", MirroredGroups(10000), NestedPath(16), "groups nested deeper than 16 levels"},
        {"13 mirrored groups: 8192 circles", MirroredGroups(13), NestedPath(0),
         "more than 4096 shapes once groups and mirrors are expanded"},
        {"a polygon of 70000 points", Picture({{{"type", "polygon"}, {"points", Points(70000)}, {"fill", "#000000"}}}),
         "/shapes/0", "more than 65536 points"},
        {"a path of 70000 lines", Picture({longPath}), "/shapes/0/d", "more than 65536 points"},
        {"a text of 300 letters",
         Picture({{{"type", "text"},
                   {"text", std::string(300, 'a')},
                   {"center", {64, 64}},
                   {"size", 20},
                   {"fill", "#000000"}}}),
         "/shapes/0/text", "at most 256 bytes of text"},
        {"a text as wide as a house", Picture({wideText}), "/shapes/0", "distance field"},
        {"65 gradient stops",
         Picture({{{"type", "circle"}, {"center", {64, 64}}, {"radius", 20}, {"fill", manyStops}}}),
         "/shapes/0/fill/stops", "at most 64 stops"},
        {"a polygon of 60000 points over a 2048 picture", bigPolygon, "/shapes/1", "pixel tests"},
    };
    for (const Limit& c : cases)
        Expect(c, [](const Json& recipe) { Platform::SynthesizePicture(recipe, "hostile", "hostile.json"); });
}

TEST(RecipeLimits, SoundsThatAskForTooMuchAreRefused) {
    Json chain = Json::array();
    for (int i = 0; i < 17; ++i) chain.push_back({{"type", "lowpass"}, {"cutoff", 1000}});
    Json crowd = Sine();
    crowd["voices"] = 16;
    // 16 voices over 60 s alone are 960 voice-seconds, under the 2000 allowed. The refusal
    // therefore depends on the repeats being counted.
    crowd["repeat"] = {{"count", 512}, {"interval", 0.1}};
    Json layers = Json::array();
    for (int i = 0; i < 65; ++i) layers.push_back(Sine());
    Json curve = Json::array();
    for (int i = 0; i <= 4096; ++i) curve.push_back({i * 0.0001, 440});
    Json wobbly = Sine();
    wobbly["pitch"] = curve;
    Json layered = Json::array();
    // Forty layers pass the limit of 64. Two of them come to 2 x 16 x 60 = 1920 voice-seconds,
    // still under 2000, so the refusal expected at /layers/1 needs the formant's cost in the
    // running total as well.
    for (int i = 0; i < 40; ++i) {
        Json layer = Sine();
        layer["voices"] = 16;
        layer["chain"] = Json::array({{{"type", "formant"}, {"vowel", "a"}}});
        layered.push_back(layer);
    }

    const Limit cases[] = {
        {"65 layers", Sound(layers), "/layers", "at most 64 layers"},
        {"17 effects in a chain", Sound({{{"source", "noise"}, {"chain", chain}}}), "/layers/0/chain",
         "at most 16 effects"},
        {"512 repeats of 16 voices for 60 s", Sound({crowd}, 60.0), "/layers/0", "more than 2000 voice-seconds"},
        {"40 layers of 16 voices and a formant for 60 s", Sound(layered, 60.0), "/layers/1",
         "more than 2000 voice-seconds"},
        {"a pitch curve of 4097 points", Sound({wobbly}), "/layers/0/pitch", "at most 4096 points"},
    };
    for (const Limit& c : cases)
        Expect(c, [](const Json& recipe) { Platform::SynthesizeSound(recipe, "hostile", "hostile.json"); });
}

// Within the limits a recipe still gets what it asks for.
TEST(RecipeLimits, RecipesJustWithinTheLimitsAreMade) {
    // 2^12 is exactly the 4096 shapes allowed, so this also pins the limit as inclusive.
    EXPECT_NO_THROW(Platform::SynthesizePicture(MirroredGroups(12), "twelve", "twelve.json"));  // 4096 circles
    Json layer = Sine();
    layer["voices"] = 16;
    EXPECT_NO_THROW(Platform::SynthesizeSound(Sound({layer}, 10.0), "long", "long.json"));  // 160 voice-seconds
}

}  // namespace
