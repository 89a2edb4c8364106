// Broken content: each case breaks one thing in the good fixture and must give
// exactly its one message, naming the file, the JSON pointer and the rule. A
// load collects every fault before it fails.

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <optional>
#include <set>

#include "platform/content/CheckContent.h"
#include "platform/scene/GameObject.h"
#include "tests/platform/content/ContentTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace ContentTest;
using Json = nlohmann::json;

// One row of the table below: `what` labels the case in a failure trace, `edits` are the changes
// applied to the good files before a load, and `message` is the complete fault text, compared as a
// whole and not as a prefix. A change of wording in the loader therefore has to be repeated here.
struct BrokenCase {
    const char* what;
    std::vector<Edit> edits;
    const char* message;
};

// Each edit holds a file, a JSON pointer and the new value as JSON text, so a string value carries
// its own quotes: R"("fast")" puts a string where a number belongs. std::nullopt takes the value
// out instead. In a pointer `~1` stands for a slash inside a key, so `/set/Patient~1Hed` is the
// key "Patient/Hed" under "set". A row must cause a single fault: the short patient list also sets
// firstPatient to 0, or the index rule could complain as well.
const std::vector<BrokenCase>& Cases() {
    // Built on the first call and kept until the program ends, so the reference handed out stays
    // valid for the loop that walks it.
    static const std::vector<BrokenCase> cases = {
        {"missing required field",
         {{"templates/patient.json", "/behaviours/0/speed", std::nullopt}},
         "templates/patient.json:/behaviours/0/speed: missing required field"},
        {"missing required field of a nested struct",
         {{"assets/patients.json", "/fields/patients/0/prefab", std::nullopt}},
         "assets/patients.json:/fields/patients/0/prefab: missing required field"},
        {"wrong type",
         {{"scenes/clinic.json", "/objects/0/behaviours/0/speed", R"("fast")"}},
         "scenes/clinic.json:/objects/0/behaviours/0/speed: expected a number"},
        {"float for an integer",
         {{"scenes/clinic.json", "/objects/0/behaviours/0/count", "2.5"}},
         "scenes/clinic.json:/objects/0/behaviours/0/count: expected an integer"},
        {"short vector",
         {{"scenes/clinic.json", "/objects/0/behaviours/0/offset", "[1, 2]"}},
         "scenes/clinic.json:/objects/0/behaviours/0/offset: expected an array of 3 numbers"},
        {"bad colour",
         {{"scenes/clinic.json", "/objects/0/behaviours/0/tint", R"("#ff000")"}},
         "scenes/clinic.json:/objects/0/behaviours/0/tint: expected a colour \"#rrggbb[aa]\" or an array of 3 or 4 "
         "numbers"},
        {"unknown enum value",
         {{"scenes/clinic.json", "/objects/0/behaviours/0/mood", R"("Happy")"}},
         "scenes/clinic.json:/objects/0/behaviours/0/mood: unknown value \"Happy\" (expected one of: Calm, Angry, "
         "Sleepy)"},
        {"number out of its range",
         {{"scenes/clinic.json", "/objects/0/behaviours/0/speed", "11"}},
         "scenes/clinic.json:/objects/0/behaviours/0/speed: must be between 0 and 10, is 11"},
        {"unknown field of a behaviour",
         {{"scenes/clinic.json", "/objects/0/behaviours/0/sped", "3"}},
         "scenes/clinic.json:/objects/0/behaviours/0/sped: unknown field"},
        {"unknown field of an object",
         {{"scenes/clinic.json", "/objects/1/postion", "[0, 0, 0]"}},
         "scenes/clinic.json:/objects/1/postion: unknown field"},
        {"unknown type",
         {{"scenes/clinic.json", "/objects/0/behaviours/1/type", R"("MeshRender")"}},
         "scenes/clinic.json:/objects/0/behaviours/1/type: unknown type \"MeshRender\""},
        {"asset of an unknown type",
         {{"assets/patients.json", "/type", R"("Fixture.Patients")"}},
         "assets/patients.json:/type: unknown type \"Fixture.Patients\""},
        {"the transform listed",
         {{"scenes/clinic.json", "/objects/1/behaviours", R"([{"type": "Transform"}])"}},
         "scenes/clinic.json:/objects/1/behaviours/0/type: the transform is implicit: use position, rotation and "
         "scale"},
        {"dangling object reference",
         {{"scenes/clinic.json", "/objects/0/behaviours/0/jaw", R"({"ref": "Table/Legs"})"}},
         "scenes/clinic.json:/objects/0/behaviours/0/jaw: dangling reference: no object \"Table/Legs\" in this scene"},
        {"dangling reference inside a template",
         {{"templates/hands/hand0.json", "/behaviours/1", R"({"type": "Fixture.HeadUc", "speed": 1,
             "tunes": [{"tune": "beep"}], "eye": {"ref": "Hand0/Thumb"}})"}},
         "templates/hands/hand0.json:/behaviours/1/eye: dangling reference: no object \"Hand0/Thumb\" in this "
         "template"},
        {"dangling template reference",
         {{"scenes/clinic.json", "/objects/0/behaviours/0/spare", R"({"template": "hands/hand9"})"}},
         "scenes/clinic.json:/objects/0/behaviours/0/spare: dangling reference: no template \"hands/hand9\""},
        {"dangling asset reference",
         {{"scenes/clinic.json", "/objects/0/behaviours/0/data", R"({"asset": "nobody"})"}},
         "scenes/clinic.json:/objects/0/behaviours/0/data: dangling reference: no asset \"nobody\""},
        {"dangling resource reference",
         {{"scenes/clinic.json", "/objects/0/behaviours/0/tunes/0", R"({"tune": "honk"})"}},
         "scenes/clinic.json:/objects/0/behaviours/0/tunes/0: dangling reference: no tune \"honk\""},
        {"dangling material",
         {{"scenes/clinic.json", "/objects/0/behaviours/1/materials/0", R"({"material": "scales"})"}},
         "scenes/clinic.json:/objects/0/behaviours/1/materials/0: dangling reference: no material \"scales\""},
        {"reference that is not one",
         {{"scenes/clinic.json", "/objects/0/behaviours/0/jaw", R"("Table/Leg")"}},
         "scenes/clinic.json:/objects/0/behaviours/0/jaw: expected a reference {\"ref\": \"path\"} or "
         "{\"template\": \"name\"}"},
        {"object reference from an asset",
         {{"assets/patients.json", "/fields/patients/0/prefab", R"({"ref": "Patient"})"}},
         "assets/patients.json:/fields/patients/0/prefab/ref: only templates can be referred to from here"},
        {"reference to an object without the component",
         {{"scenes/clinic.json", "/objects/0/behaviours/0/hand", R"({"ref": "Table/Lamp"})"}},
         "scenes/clinic.json:/objects/0/behaviours/0/hand: wrong component type: \"Table/Lamp\" has no Fixture.HandUc"},
        {"reference naming a component of another type",
         {{"scenes/clinic.json", "/objects/0/behaviours/0/hand",
           R"({"ref": "Table/Tray", "component": "MeshRenderer"})"}},
         "scenes/clinic.json:/objects/0/behaviours/0/hand: wrong component type: expected a Fixture.HandUc, not "
         "MeshRenderer"},
        {"list below its limit",
         {{"assets/patients.json", "/fields/patients/1", std::nullopt},
          {"assets/patients.json", "/fields/firstPatient", "0"}},
         "assets/patients.json:/fields/patients: needs at least 2 entries, has 1"},
        {"index outside the list it indexes",
         {{"assets/patients.json", "/fields/firstPatient", "2"}},
         "assets/patients.json:/fields/firstPatient: 2 is outside patients (2 entries)"},
        {"empty clip list",
         {{"scenes/clinic.json", "/objects/0/behaviours/0/tunes", "[]"}},
         "scenes/clinic.json:/objects/0/behaviours/0/tunes: needs at least 1 entry, has 0"},
        {"hand id outside the patient's hand list",
         {{"assets/patients.json", "/fields/patients/1/hands/1", std::nullopt}},
         "assets/patients.json:/fields/patients/1/trayHands/0: template \"hands/hand1\" has Fixture.HandUc.handId 1, "
         "outside hands (1 entry)"},
        {"template without the behaviour its list needs",
         {{"assets/patients.json", "/fields/patients/0/trayHands/0", R"({"template": "patient"})"}},
         "assets/patients.json:/fields/patients/0/trayHands/0: template \"patient\" has no Fixture.HandUc"},
        {"too few children under a referenced object",
         {{"scenes/clinic.json", "/objects/0/behaviours/0/teethRoot", R"({"ref": "Table/Leg"})"}},
         "scenes/clinic.json:/objects/0/behaviours/0/teethRoot: \"Table/Leg\" needs more than 3 children, has 0"},
        {"too few children under the behaviour's own object",
         {{"scenes/clinic.json", "/objects/1/children/2/behaviours", R"([{"type": "Fixture.TeethProgressUc"}])"}},
         "scenes/clinic.json:/objects/1/children/2/behaviours/0: \"Table/Lamp\" needs more than 3 children, has 0"},
        {"fault reported by a resource provider",
         {{"tunes/boop.json", "/length", R"("long")"}},
         "tunes/boop.json:/length: expected a number"},
        {"variant setting an object that is not there",
         {{"templates/patient_blue.json", "/set/Patient~1Hed", R"({"tag": "x"})"}},
         "templates/patient_blue.json:/set/Patient~1Hed: no object \"Patient/Hed\" in this template"},
        {"variant setting a behaviour that is not there",
         {{"templates/patient_blue.json", "/set/Patient~1Head/Fixture.HeadUc~1speed", "3"}},
         "templates/patient_blue.json:/set/Patient~1Head/Fixture.HeadUc~1speed: \"Patient/Head\" has no "
         "Fixture.HeadUc"},
        {"variant of a missing template",
         {{"templates/patient_blue.json", "/variantOf", R"("patiently")"}},
         "templates/patient_blue.json:/variantOf: dangling reference: no template \"patiently\""},
        {"variant overriding with a wrong value",
         {{"templates/patient_blue.json", "/set/Patient/Fixture.HeadUc~1speed", R"("seven")"}},
         "templates/patient_blue.json:/set/Patient/Fixture.HeadUc~1speed: expected a number"},
        {"scene missing from the build list's folder",
         {{"build.json", "/scenes/1/scene", R"("clinc")"}},
         "build.json:/scenes/1/scene: dangling reference: no scene \"clinc\""},
        {"build index listed twice",
         {{"build.json", "/scenes/1/index", "0"}},
         "build.json:/scenes/1/index: build index 0 is listed twice"},
    };
    return cases;
}

// Adds nothing to its base, but gives these tests a suite name of their own. GoogleTest builds a
// new fixture object for each test, so a rule set on `registry` or a failed load of `library` does
// not carry over into the next one.
class ContentFaultTest : public ContentFixture {};

// Runs the whole table through one `library`, so it also covers loading again after a failure:
// faults of the previous case must be gone, or the comparison with a one-entry list fails.
TEST_F(ContentFaultTest, EachBrokenFileGivesExactlyItsOneMessage) {
    // The good load comes first for two reasons: it shows that the unedited files have no fault of
    // their own to blur the cases, and it gives the first broken load something to discard. If it
    // fails, the cases mean nothing, hence the ASSERT.
    ASSERT_TRUE(library.Load(GoodFiles())) << ::testing::PrintToString(library.Faults());
    for (const BrokenCase& broken : Cases()) {
        // All cases share the same assertions below, so the trace is what tells which row failed.
        // Those are EXPECTs, so one bad row does not keep the later ones from running.
        SCOPED_TRACE(broken.what);
        EXPECT_FALSE(library.Load(Apply(broken.edits)));
        // Equality with a one-entry list also rules out follow-on faults: a value refused once
        // must not be reported again by a later rule that looks at the same place.
        EXPECT_EQ(library.Faults(), std::vector<std::string>{broken.message});
        // A failed load leaves nothing half usable: the library counts as not loaded, and even a
        // template the edit did not touch cannot be found.
        EXPECT_FALSE(library.IsLoaded());
        EXPECT_EQ(library.FindTemplate("patient"), nullptr);
    }
}

TEST_F(ContentFaultTest, MalformedJsonNamesLineAndColumn) {
    Platform::Content::ContentFiles files = GoodFiles();
    // The comma after "A" promises another key. In the third line the brace opens at column 5, the
    // comma stands at 17 and the closing brace, where the parser gives up, at 18, which makes the
    // expected 3:18.
    files.Set("scenes/clinic.json", "{\n  \"objects\": [\n    {\"name\": \"A\",}\n  ]\n}\n");
    EXPECT_FALSE(library.Load(files));
    // The count is asserted, not just expected, because the next line indexes the list and reading
    // the first entry of an empty vector is undefined. That line compares only the prefix, since
    // the text after it is the parser's own wording.
    ASSERT_EQ(library.Faults().size(), 1u);
    EXPECT_TRUE(library.Faults()[0].starts_with("scenes/clinic.json:3:18: malformed JSON: ")) << library.Faults()[0];
}

// A large folder is parsed on several threads: the faults still come in the
// order of the files, each with its own place.
TEST_F(ContentFaultTest, MalformedFilesOfALargeFolderAreReportedInFileOrder) {
    Platform::Content::ContentFiles files = GoodFiles();
    const std::string padding(16 * 1024, ' ');  // enough files of this size to be parsed in parallel
    std::vector<std::string> expected;
    // Numbering from 100 keeps every name at three digits, so sorting the names as text gives the
    // same order as the loop, and `expected` is filled in the order the faults must come in.
    for (int i = 0; i < 40; ++i) {
        const std::string name = "templates/pad" + std::to_string(100 + i) + ".json";
        // True for i = 4, 13, 22 and 31, so four broken files (pad104, pad113, pad122, pad131) lie
        // scattered among 36 well-formed ones. Were they neighbours, a mix-up of order between
        // threads would be less likely to show.
        const bool broken = i % 9 == 4;
        files.Set(name, "{" + padding + (broken ? "\"name\" \"pad\"}" : "\"name\": \"pad\"}"));
        if (broken) expected.push_back(name + ":1:" + std::to_string(padding.size() + 13) + ": malformed JSON: ");
    }
    EXPECT_FALSE(library.Load(files));
    ASSERT_EQ(library.Faults().size(), expected.size()) << ::testing::PrintToString(library.Faults());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(library.Faults()[i].starts_with(expected[i])) << library.Faults()[i] << " / " << expected[i];
}

// 1e400 is valid JSON syntax but lies beyond the largest double, about 1.8e308. It must be refused
// with a place like a syntax error, not turned into infinity. The column, 35, is where the number
// starts.
TEST_F(ContentFaultTest, ANumberTooLargeForADoubleNamesLineAndColumn) {
    Platform::Content::ContentFiles files = GoodFiles();
    files.Set("scenes/clinic.json",
              "{\n  \"objects\": [\n    {\"name\": \"A\", \"position\": [0, 1e400, 0]}\n  ]\n}\n");
    // Has to exist before the load, as it can only catch lines logged during its lifetime. The
    // load is expected to log a count of the faults besides keeping them in the list.
    const TestSupport::LogCapture errors;
    EXPECT_FALSE(library.Load(files));
    EXPECT_EQ(library.Faults(),
              std::vector<std::string>{"scenes/clinic.json:3:35: malformed JSON: number overflow parsing '1e400'"});
    EXPECT_TRUE(errors.HasLine("content: 1 fault")) << ::testing::PrintToString(errors.lines);
}

TEST_F(ContentFaultTest, TheBuildListMustHaveWhatTheGameLoads) {
    // A game that loads indices 0 to 2 and wants no "clinic" at index 1.
    registry.SetBuildListRule({0, 2, [](int index, const Platform::Scene& scene) -> std::string {
                                   std::vector<Platform::GameObject*> roots;
                                   scene.GetRootObjects(roots);
                                   return index == 1 && !roots.empty() ? "expected an empty scene" : "";
                               }});
    EXPECT_FALSE(library.Load(GoodFiles()));
    EXPECT_EQ(library.Faults(), (std::vector<std::string>{"build.json:/scenes: build index 2 is missing",
                                                          "build.json:/scenes/1/scene: build index 1: expected an "
                                                          "empty scene"}));
    // With no scenes at all there is one message for the whole range, not one for each of the
    // indices 0, 1 and 2.
    Platform::Content::ContentFiles empty = GoodFiles();
    empty.Set("build.json", R"({"scenes": []})");
    EXPECT_FALSE(library.Load(empty));
    EXPECT_EQ(
        library.Faults(),
        std::vector<std::string>{"build.json:/scenes: the build list is empty: the game loads build indices 0 to 2"});
    // Loads for tools that make values up leave the game's rule out.
    EXPECT_TRUE(library.Load(empty, Platform::Content::LoadRules::Lenient));
    // The rule stays in the registry between loads, so it has to be replaced by an empty one
    // before the good files, which break it, can load again.
    registry.SetBuildListRule({});
    EXPECT_TRUE(library.Load(GoodFiles()));
}

TEST_F(ContentFaultTest, MissingBuildListAndFolder) {
    Platform::Content::ContentFiles files = GoodFiles();
    files.Remove("build.json");
    EXPECT_FALSE(library.Load(files));
    EXPECT_EQ(library.Faults(), std::vector<std::string>{"build.json: file is missing"});

    // This overload reads a folder from disk. Only the end of the message is compared, because the
    // path in front of it depends on where the tests run.
    EXPECT_FALSE(library.Load(FixturePath("no-such-folder")));
    ASSERT_FALSE(library.Faults().empty());
    EXPECT_TRUE(library.Faults()[0].ends_with("no-such-folder: content folder not found")) << library.Faults()[0];
}

// The edits touch a scene, a template, an asset and the build list, and a resource file is
// malformed on top. A fault in one must neither stop the checks of the others nor hide the second
// fault in the same scene.
TEST_F(ContentFaultTest, OneLoadCollectsEveryFault) {
    const std::vector<Edit> edits = {
        {"scenes/clinic.json", "/objects/0/behaviours/0/speed", R"("fast")"},
        {"scenes/clinic.json", "/objects/0/behaviours/0/jaw", R"({"ref": "Table/Legs"})"},
        {"templates/patient.json", "/behaviours/0/speed", std::nullopt},
        {"assets/patients.json", "/fields/patients/0/trayHands/0", R"({"template": "patient"})"},
        {"build.json", "/scenes/1/index", "0"},
    };
    Platform::Content::ContentFiles files = Apply(edits);
    files.Set("tunes/boop.json", "{\"length\": }");
    EXPECT_FALSE(library.Load(files));
    // The set drops duplicates, so comparing its size with that of the list shows whether a
    // message was repeated. The order of the faults does not matter here.
    const std::set<std::string> faults(library.Faults().begin(), library.Faults().end());
    EXPECT_EQ(faults.size(), library.Faults().size()) << "a message came twice";
    // Five edits and one malformed file: six faults, with nothing extra caused by the broken ones.
    EXPECT_EQ(faults.size(), 6u) << ::testing::PrintToString(library.Faults());
    for (const char* expected :
         {"scenes/clinic.json:/objects/0/behaviours/0/speed: expected a number",
          "scenes/clinic.json:/objects/0/behaviours/0/jaw: dangling reference: no object \"Table/Legs\" in this scene",
          "templates/patient.json:/behaviours/0/speed: missing required field",
          "assets/patients.json:/fields/patients/0/trayHands/0: template \"patient\" has no Fixture.HandUc",
          "build.json:/scenes/1/index: build index 0 is listed twice"})
        EXPECT_TRUE(faults.count(expected)) << expected;
    // Searched by prefix, unlike the five above, because the parser's wording follows. Column 12
    // is the closing brace of `{"length": }`, found where a value should be.
    EXPECT_TRUE(std::any_of(faults.begin(), faults.end(), [](const std::string& m) {
        return m.starts_with("tunes/boop.json:1:12: malformed JSON");
    })) << ::testing::PrintToString(library.Faults());
}

TEST_F(ContentFaultTest, ObjectsNestedTooDeeplyAreRefused) {
    Json deep = {{"name", "a"}};
    // Each round wraps the previous object as the single child of a new one: `{deep}` becomes a
    // one-element array. After 100 rounds there are 101 levels, well past the limit of 64.
    for (int i = 0; i < 100; ++i) deep = {{"name", "a"}, {"children", {deep}}};
    Platform::Content::ContentFiles files = GoodFiles();
    files.Set("templates/deep.json", deep.dump());
    EXPECT_FALSE(library.Load(files));
    // One fault for the whole file: the check reports the place where the limit is passed and does
    // not repeat itself for the levels below it.
    ASSERT_EQ(library.Faults().size(), 1u);
    EXPECT_TRUE(library.Faults()[0].starts_with("templates/deep.json:/children/0/children/0/"));
    EXPECT_TRUE(library.Faults()[0].ends_with(": objects nested deeper than 64 levels"));
}

TEST_F(ContentFaultTest, VariantChainsStopAtSixteenAndLongOnesLoadQuickly) {
    Platform::Content::ContentFiles files = GoodFiles();
    files.Set("templates/chain/0.json", R"({"name": "Link"})");
    // Each template is a variant of the one before it, which makes a single chain of 4000 files.
    // Walking from every file back to chain/0 would take about 8 million steps, the kind of cost
    // the time limit is there to catch.
    for (int i = 1; i < 4000; ++i)
        files.Set("templates/chain/" + std::to_string(i) + ".json",
                  R"({"variantOf": "chain/)" + std::to_string(i - 1) + R"("})");
    // The clock starts after the files are made up, so only the load is measured. A steady clock
    // is used because it does not jump when the system time is changed.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(library.Load(files));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
#if defined(__SANITIZE_ADDRESS__)
    constexpr double Limit = 15.0;  // the sanitizers slow every load several times over
#else
    constexpr double Limit = 3.0;
#endif
    EXPECT_LT(seconds, Limit);
    // 16 variants stack on chain/0; every one further down the chain is too deep.
    const std::vector<std::string>& faults = library.Faults();
    // chain/0 is no variant, and chain/1 to chain/16 are within the limit, so 17 files pass and
    // the other 3983 get one fault each. The two searches below pin the border: 17 is refused, 16
    // is not.
    EXPECT_EQ(faults.size(), 4000u - 17u);
    EXPECT_NE(std::find(faults.begin(), faults.end(),
                        "templates/chain/17.json:/variantOf: variants stack deeper than 16 templates"),
              faults.end());
    EXPECT_EQ(std::find(faults.begin(), faults.end(),
                        "templates/chain/16.json:/variantOf: variants stack deeper than 16 templates"),
              faults.end());
}

// --check-content: the folder on disk, with no runtime of the caller's.
TEST(CheckContentTest, ReportsTheFaultsOfAFolder) {
    // A runtime left over from another test would make the same check at the end meaningless.
    // Together the two show that the content check leaves no runtime behind.
    ASSERT_FALSE(Platform::Runtime::Exists());
    // The console level is global to the process, so it is set back to Info on the last line. The
    // checks in between are EXPECTs: an ASSERT that failed would return early and leave the later
    // tests with a quieter console.
    Platform::Log::SetConsoleLevel(Platform::LogLevel::Error);
    Platform::Content::TypeRegistry registry;
    // The registry starts without the fixture's behaviours; without this call the good folder
    // would fail with unknown types as well.
    Fixture::RegisterFixtureTypes(registry);
    EXPECT_EQ(Platform::Content::CheckContent(registry, FixturePath("good")), std::vector<std::string>{});
    // The order is part of the comparison: the fault in the template comes before the one in the
    // build list.
    EXPECT_EQ(Platform::Content::CheckContent(registry, FixturePath("broken")),
              (std::vector<std::string>{"templates/thing.json:/behaviours/0/type: unknown type \"Fixture.Nope\"",
                                        "build.json:/scenes/0/scene: dangling reference: no scene \"missing\""}));
    EXPECT_FALSE(Platform::Runtime::Exists());
    Platform::Log::SetConsoleLevel(Platform::LogLevel::Info);
}

}  // namespace
