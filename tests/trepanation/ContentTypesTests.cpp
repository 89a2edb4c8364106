// The trepanation's data asset as the content loader sees it: a clean one loads,
// and the limits the operation relies on are faults that name the field.

#include <gtest/gtest.h>

#include <string>

#include "operation/RegisterContentTypes.h"
#include "platform/content/ContentFiles.h"
#include "platform/content/ContentLibrary.h"
#include "platform/content/EngineTypes.h"
#include "platform/content/TypeRegistry.h"
#include "platform/scene/Runtime.h"
#include "trepanation/Data/TrepanationData.h"
#include "trepanation/RegisterContentTypes.h"

namespace TrepanationTest {
namespace {

using Platform::Content::ContentFiles;

// Values for the generated asset; a test overrides just the one it is about. Members named in an
// initialiser must follow the order here. useRotation is pasted into the JSON unchanged, so it has
// to be a complete array.
struct AssetChoices {
    int items = 4;
    int staplesCount = 8;
    float rotateSpeed = 100.0f;
    const char* useRotation = "[0, 0, 0]";
    bool grinderCarriesItsMarker = true;
};

class TrepanationContentTest : public ::testing::Test {
protected:
    // The content mixes engine, shared operation and trepanation types, so the three sets are
    // registered before a test loads it.
    TrepanationContentTest() {
        Platform::Content::RegisterEngineTypes(registry);
        Operation::RegisterContentTypes(registry);
        Trepanation::RegisterContentTypes(registry);
    }

    // A folder with the asset and the templates it names (a tray of three points).
    static ContentFiles Files(const AssetChoices& c = {}) {
        ContentFiles files;
        // The library loads a whole content set, so a minimal build list and an empty scene
        // accompany the asset under test.
        files.Set("build.json", R"({"scenes": [{"index": 1, "name": "Empty", "scene": "empty"}]})");
        files.Set("scenes/empty.json", R"({"objects": []})");
        files.Set("templates/tray.json",
                  R"({"name": "Tray", "behaviours": [{"type": "SceneComponents.TrayPointsUc",)"
                  R"("spawnPoints": [{"ref": "Tray/P0"}, {"ref": "Tray/P1"}, {"ref": "Tray/P2"}]}],)"
                  R"("children": [{"name": "P0"}, {"name": "P1"}, {"name": "P2"}]})");
        std::string items;
        for (int i = 0; i < c.items; ++i) {
            const std::string name = "item" + std::to_string(i);
            files.Set("templates/" + name + ".json",
                      R"({"name": "Item", "behaviours": [{"type": "BoxCollider", "size": [0.2, 0.2, 0.2]}]})");
            // A comma goes in front of the items after the first, so two items become two objects
            // with one comma between them and zero items leave the list empty.
            items += std::string(i ? "," : "") + R"({"template": ")" + name + R"("})";
        }
        // Without the behaviour the template still exists, so the asset's reference to it resolves
        // and the fault concerns the missing marker, not a missing file.
        files.Set("templates/grinder.json",
                  c.grinderCarriesItsMarker
                      ? R"({"name": "Grinder", "behaviours": [{"type": "Trepanation.SceneComponents.GrinderToolUc"}]})"
                      : R"({"name": "Grinder"})");
        files.Set("templates/tool.json", R"({"name": "Tool"})");
        // The bare tool template fills four references whose contents these tests do not examine.
        files.Set("assets/trepanation.json", R"({"type": "Trepanation.Data.TrepanationData", "fields": {
            "teethPrefabTop": {"template": "tool"}, "teethPrefabBottom": {"template": "tool"},
            "zombieRotateSpeed": )" + std::to_string(c.rotateSpeed) +
                                                 R"(, "cameraSpeed": 3,
            "grinderGameObject": {"template": "grinder"}, "grinderRotation": [28, 0, 0],
            "grinderUseRotation": )" + c.useRotation +
                                                 R"(,
            "trayGameObject": {"template": "tray"}, "trayItems": [)" +
                                                 items + R"(],
            "staplerGameObject": {"template": "tool"}, "stapleGameObject": {"template": "tool"},
            "staplesCount": )" + std::to_string(c.staplesCount) +
                                                 "}}");
        return files;
    }

    // Matches part of a message, so a case can give the field path without repeating the full
    // wording.
    bool HasFault(std::string_view text) const {
        for (const auto& fault : library.Faults())
            if (fault.find(text) != std::string::npos) return true;
        return false;
    }
    std::string AllFaults() const {
        std::string all;
        for (const auto& fault : library.Faults()) all += fault + "\n";
        return all;
    }

    // Members are built in this order and destroyed in reverse: the runtime exists before the
    // library loads templates and outlives it, and the registry is there when the library is built
    // from it.
    Platform::Runtime runtime;
    Platform::Content::TypeRegistry registry;
    Platform::Content::ContentLibrary library{registry};
};

TEST_F(TrepanationContentTest, ACleanAssetLoadsWithItsWorkingPoseInTheBand) {
    // 355 degrees is the same turn as -5. It passes while the 20 in the cases below is refused, so
    // the band is read across the 0 / 360 seam and not as a plain range of numbers.
    ASSERT_TRUE(library.Load(Files({.useRotation = "[355, 0, 0]"}))) << AllFaults();
    const auto data = library.FindAsset<Trepanation::Data::TrepanationData>("trepanation");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->trayItems.size(), 4u);
    EXPECT_EQ(data->staplesCount, 8);
    // Compares addresses: the asset must refer to the library's own template, not to a copy.
    EXPECT_EQ(data->grinderGameObject.Get(), library.FindTemplate("grinder"));
}

TEST_F(TrepanationContentTest, TheLimitsTheTrepanationReliesOnAreFaults) {
    // Two items fall short of the tray's three points. 361 staples would ask for steps of 360 /
    // 361 degrees, which is 0 in whole numbers.
    struct Case {
        const char* name;
        AssetChoices choices;
        const char* fault;
    } cases[] = {
        {"fewer items than spawn points", {.items = 2}, "/fields/trayItems: the tray has 3 spawn points but only 2"},
        {"no staples", {.staplesCount = 0}, "/fields/staplesCount"},
        {"steps of 0 degrees", {.staplesCount = 361}, "/fields/staplesCount"},
        {"a patient that never turns", {.rotateSpeed = 0.0f}, "/fields/zombieRotateSpeed"},
        {"a working pose outside the band",
         {.useRotation = "[20, 0, 0]"},
         "/fields/grinderUseRotation: its x angle reads 20"},
        {"a grinder without its marker", {.grinderCarriesItsMarker = false}, "GrinderToolUc"},
    };
    // A refusal alone is not enough: the expected text must be among the faults, so an asset
    // turned down for some unrelated reason does not satisfy the case.
    for (const Case& c : cases) {
        EXPECT_FALSE(library.Load(Files(c.choices))) << c.name;
        EXPECT_TRUE(HasFault(c.fault)) << c.name << ":\n" << AllFaults();
    }
}

}  // namespace
}  // namespace TrepanationTest
