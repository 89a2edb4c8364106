// Load time of the fixture and of generated large content (5 templates of 60
// objects and a scene of 300), printed for the record. The large content must
// also load cleanly with every reference in its own tree.

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>

#include "tests/platform/content/ContentTestSupport.h"

namespace {

using namespace ContentTest;
using Json = nlohmann::json;

// 60 objects: a root, 5 limbs, 54 leaves below the limbs; every leaf a renderer,
// every limb a HeadUc referring to its first leaf and to the root.
Json LargeTemplate(int t) {
    // References in the template are paths that start with this root name, Big0 for example, and
    // not with the template's own name, big/big0.
    const std::string rootName = "Big" + std::to_string(t);
    Json root = {{"name", rootName}, {"children", Json::array()}};
    int leaves = 0;
    for (int l = 0; l < 5; ++l) {
        const std::string limb = "Limb" + std::to_string(l);
        Json limbJson = {{"name", limb}, {"position", {l, 0, 0}}, {"children", Json::array()}};
        // Four limbs of 11 leaves and one of 10 make 54, and with 5 limbs and the root that is 60.
        // Each limb has at least 10, so Leaf0 and Leaf1 exist for the references below.
        const int count = l < 4 ? 11 : 10;
        // The depth of the braces matters: a list made up of pairs that start with a string
        // becomes a JSON object, and one more pair of braces round it makes an array of one
        // object. Dropping a pair changes the shape without a compile error.
        for (int c = 0; c < count; ++c, ++leaves)
            limbJson["children"].push_back(
                {{"name", "Leaf" + std::to_string(c)},
                 {"rotation", {0, c * 10, 0}},
                 {"behaviours",
                  {{{"type", "MeshRenderer"}, {"mesh", "Cube"}, {"materials", {{{"material", "skin"}}}}}}}});
        limbJson["behaviours"] = {{{"type", "Fixture.HeadUc"},
                                   {"speed", 1.5},
                                   {"jaw", {{"ref", rootName + "/" + limb + "/Leaf0"}}},
                                   {"eye", {{"ref", rootName}}},
                                   {"points", {{{"ref", rootName + "/" + limb + "/Leaf1"}}, {{"ref", rootName}}}},
                                   {"tunes", {{{"tune", "beep"}}}}}};
        root["children"].push_back(limbJson);
    }
    return root;
}

// Starts from the good fixture because the generated objects name its skin material and its tunes.
Platform::Content::ContentFiles LargeContent() {
    Platform::Content::ContentFiles files = GoodFiles();
    for (int t = 0; t < 5; ++t) files.Set("templates/big/big" + std::to_string(t) + ".json", LargeTemplate(t).dump());
    Json objects = Json::array();
    // Props stand in rows of 20, so Prop299 is at x 19, z 14. Each one refers to the next in the
    // file, which is not built yet when the reference is read, and the last wraps round to Prop0.
    for (int i = 0; i < 300; ++i)
        objects.push_back({{"name", "Prop" + std::to_string(i)},
                           {"position", {i % 20, 0, i / 20}},
                           {"behaviours",
                            {{{"type", "Fixture.HeadUc"},
                              {"speed", 2},
                              {"spare", {{"template", "big/big" + std::to_string(i % 5)}}},
                              {"eye", {{"ref", "Prop" + std::to_string((i + 1) % 300)}}},
                              {"tunes", {{{"tune", "boop"}}}}},
                             {{"type", "MeshRenderer"}, {"materials", {{{"material", "skin"}}}}}}}});
    files.Set("scenes/big.json", Json{{"objects", objects}}.dump());
    // The fixture's build list already uses 0 and 1, so the big scene takes index 2, the number
    // that the test loads.
    Json build = Json::parse(*files.Find("build.json"));
    build["scenes"].push_back({{"index", 2}, {"name", "Big"}, {"scene", "big"}});
    files.Set("build.json", build.dump());
    return files;
}

// Counts the object itself and everything below it, so a leaf gives 1 and a limb with 11 leaves
// gives 12.
int CountObjects(const Platform::Transform& t) {
    int count = 1;
    for (int i = 0; i < t.ChildCount(); ++i) count += CountObjects(t.GetChild(i));
    return count;
}

// Returns the mean time of one run, so runs must be above zero. The steady clock is not moved by
// changes to the system time.
template <class F>
double Milliseconds(int runs, F&& run) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) run();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / runs;
}

class ContentTimingTest : public ContentFixture {};

TEST_F(ContentTimingTest, LoadTimes) {
    const Platform::Content::ContentFiles fixture = GoodFiles();
    const Platform::Content::ContentFiles large = LargeContent();
    constexpr int Runs = 5;

    // Inside a lambda ASSERT_TRUE leaves only that lambda: a failed load fails the test, but the
    // remaining runs still take place.
    const double fixtureMs = Milliseconds(Runs, [&] { ASSERT_TRUE(library.Load(fixture)); });
    const double largeMs = Milliseconds(Runs, [&] {
        ASSERT_TRUE(library.Load(large)) << ::testing::PrintToString(library.Faults());
        // The frame is inside the timed part, so the large figure includes destroying old
        // templates. The first run also clears those of the fixture loads, which ran without a
        // frame between them.
        runtime.Frame(1.0f / 60.0f);  // the previous load's templates go
    });
    // Must follow the last load, since only the large content has a scene with index 2.
    library.RegisterScenes(runtime.Scenes());
    const double sceneMs = Milliseconds(Runs, [&] { runtime.Scenes().LoadSceneNow(2); });

    for (int t = 0; t < 5; ++t) {
        Platform::GameObject* big = library.FindTemplate("big/big" + std::to_string(t));
        ASSERT_NE(big, nullptr);
        EXPECT_EQ(CountObjects(big->transform()), 60);
        const auto* limb = big->transform().Find("Limb2")->gameObject().GetComponent<Fixture::HeadUc>();
        ASSERT_NE(limb, nullptr);
        EXPECT_EQ(limb->jaw.Get(), big->transform().Find("Limb2/Leaf0"));
        EXPECT_EQ(limb->eye.Get(), big);
    }
    std::vector<Platform::GameObject*> roots;
    runtime.Scenes().ActiveScene().GetRootObjects(roots);
    // Five loads of the scene ran, so 300 roots also shows that each load removed the objects of
    // the one before.
    EXPECT_EQ(roots.size(), 300u);

    std::printf("content load: fixture %.2f ms, large (5 templates x 60 objects + 300-object scene) %.2f ms, "
                "building the 300-object scene %.2f ms\n",
                fixtureMs, largeMs, sceneMs);
    // The figures go into the test report as properties. None is held against a limit, so a slow
    // machine does not fail the test.
    RecordProperty("fixture_load_ms", std::to_string(fixtureMs));
    RecordProperty("large_load_ms", std::to_string(largeMs));
    RecordProperty("large_scene_build_ms", std::to_string(sceneMs));
}

}  // namespace
