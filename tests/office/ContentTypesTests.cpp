// The office types as the content loader sees them: an authored office reads
// under the code's names, and what the office relies on is checked when the
// content loads (every new piece waiting at scale zero, the room's five material
// slots, the shape of the upgrade lists, the camera and swap rates).

#include <gtest/gtest.h>

#include <string>

#include "office/RegisterContentTypes.h"
#include "office/SceneComponents/LocationManager.h"
#include "platform/content/ContentFiles.h"
#include "platform/content/ContentLibrary.h"
#include "platform/content/EngineTypes.h"
#include "platform/content/TypeRegistry.h"
#include "platform/scene/Runtime.h"

namespace OfficeTest {
namespace {

using Platform::Content::ContentFiles;

// The knobs for one authored office. The defaults make content that loads, so a test case sets
// just the field it wants wrong. newScale, speeds and angles are pasted into the JSON as they
// stand: a case that spoils one rate has to restate the other, because speeds replaces the whole
// pair.
struct Authored {
    int furniture = 3;
    int decor = 1;
    int slots = 5;
    const char* newScale = "0";
    bool showTwice = false;
    bool hideWhatItShows = false;
    const char* speeds = R"("cameraSpeed": 2, "scaleSpeed": 5)";
    const char* angles = R"("minAngle": 30, "maxAngle": 60)";
};

class OfficeContentTest : public ::testing::Test {
protected:
    OfficeContentTest() {
        Platform::Content::RegisterEngineTypes(registry);
        Office::RegisterContentTypes(registry);
    }

    // Writes the entries of one upgrade list, joined by commas and without the brackets. Entry i
    // hides track + i + "Old", shows track + i + "New" and costs 100 * (i + 1). The names must
    // match those Pieces writes under Room, or the refs point at nothing. showTwice changes entry
    // 1 alone, which then shows piece 0 again, so a list of one entry, like the default decor, is
    // not affected by it.
    static std::string Upgrades(const std::string& track, int count, const Authored& a) {
        std::string list;
        for (int i = 0; i < count; ++i) {
            const std::string n = std::to_string(i);
            const std::string shown = a.showTwice && i == 1 ? track + "0New" : track + n + "New";
            const std::string hidden = a.hideWhatItShows ? shown : track + n + "Old";
            list += std::string(i ? "," : "") + R"({"hideGameObject": {"ref": "Room/)" + hidden +
                    R"("}, "showGameObject": {"ref": "Room/)" + shown + R"("}, "cameraPosition": [1, 1, 1], "cost": )" +
                    std::to_string(100 * (i + 1)) + "}";
        }
        return list;
    }
    // Writes an old and a new piece for each upgrade, as children of Room. Every piece starts with
    // a comma, so the text can only follow an existing child; Files puts "Filler" first for that
    // reason. Only the new piece gets a scale, since it is the one that has to wait unseen.
    static std::string Pieces(const std::string& track, int count, const Authored& a) {
        std::string pieces;
        for (int i = 0; i < count; ++i) {
            const std::string n = std::to_string(i);
            pieces += R"(,{"name": ")" + track + n + R"(Old"},{"name": ")" + track + n + R"(New", "scale": )" +
                      a.newScale + "}";
        }
        return pieces;
    }

    // Assembles the whole content in memory: the build list, the materials, the data asset and the
    // scene. The names have to agree across these files, for example scene "office" in build.json
    // with scenes/office.json, and "floor" in the slots with materials/floor.json.
    static ContentFiles Files(const Authored& a = {}) {
        ContentFiles files;
        files.Set("build.json", R"({"scenes": [{"index": 4, "name": "Office", "scene": "office"}]})");
        for (const char* name : {"floor", "roof", "left", "right", "corner"})
            files.Set(std::string("materials/") + name + ".json", R"({"color": "#808080"})");
        files.Set("assets/office.json", std::string(R"({"type": "Office.Data.OfficeData", "fields": {)") + a.speeds +
                                            ", " + a.angles + R"(, "cameraStartPosition": [0, 1.6, -3]}})");
        // The slot count is the length of this list, so slots = 4 gives a renderer that is one
        // material short.
        std::string slots;
        for (int i = 0; i < a.slots; ++i) slots += std::string(i ? "," : "") + R"({"material": "floor"})";
        // The same set is written twice into roomMaterials below, so the list has two entries,
        // both costing 250.
        const std::string set =
            R"({"floorMaterial": {"material": "floor"}, "roofMaterial": {"material": "roof"},)"
            R"( "leftWallMaterial": {"material": "left"}, "rightWallMaterial": {"material": "right"},)"
            R"( "cornerMaterial": {"material": "corner"}, "cost": 250})";
        files.Set(
            "scenes/office.json",
            R"({"objects": [{"name": "Room", "behaviours": [{"type": "MeshRenderer", "mesh": "Room", "materials": [)" +
                slots + R"(]}], "children": [{"name": "Filler"})" + Pieces("F", a.furniture, a) +
                Pieces("D", a.decor, a) +
                R"(]}, {"name": "Location", "behaviours": [{"type": "SceneComponents.LocationManager",)"
                R"( "roomMeshRenderer": {"ref": "Room", "component": "MeshRenderer"},)"
                R"( "furnitureSettings": [)" +
                Upgrades("F", a.furniture, a) + R"(], "decorSettings": [)" + Upgrades("D", a.decor, a) +
                R"(], "roomMaterials": [)" + set + "," + set + "]}]}]}");
        return files;
    }

    // Matches a part of the fault's text, so a case can name the words that matter and leave out
    // the rest of the message.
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

    Platform::Runtime runtime;
    Platform::Content::TypeRegistry registry;
    // Must stay below registry: members are built in the order they are declared, and the library
    // is constructed from it.
    Platform::Content::ContentLibrary library{registry};
};

TEST_F(OfficeContentTest, AnAuthoredOfficeLoadsWithItsListsAndRoom) {
    ASSERT_TRUE(library.Load(Files())) << AllFaults();
    library.RegisterScenes(runtime.Scenes());
    // 4 is the index that build.json gives the office scene.
    runtime.Scenes().LoadSceneNow(4);
    const auto* location = runtime.FindObjectOfType<SceneComponents::LocationManager>();
    ASSERT_NE(location, nullptr);
    EXPECT_EQ(location->furnitureSettings.size(), 3u);
    EXPECT_EQ(location->decorSettings.size(), 1u);
    ASSERT_EQ(location->roomMaterials.size(), 2u);
    EXPECT_EQ(location->roomMaterials[1].cost, 250);
    // The third entry costs 100 * (2 + 1) = 300, which shows that the list kept its authored
    // order.
    EXPECT_EQ(location->furnitureSettings[2].cost, 300);
    EXPECT_EQ(location->furnitureSettings[0].cameraPosition, glm::vec3(1.0f));
    const Platform::MeshRenderer* room = location->roomMeshRenderer.Get();
    EXPECT_TRUE(room && room->mesh == Platform::PrimitiveMesh::Room);
}

TEST_F(OfficeContentTest, WhatTheOfficeReliesOnIsAFaultWhenAuthoredOtherwise) {
    // Each case departs from the defaults in one field, so the expected fault can be traced to
    // that change. With furniture = 2 the decor list keeps its one entry, which could then never
    // be reached.
    struct Case {
        const char* name;
        Authored authored;
        const char* fault;
    } cases[] = {
        {"a new piece in view before it is bought",
         {.newScale = "1"},
         "must be authored at scale 0 until it is bought"},
        {"a room with four slots", {.slots = 4}, "the room renderer needs 5 material slots, has 4"},
        {"decor that can never open", {.furniture = 2}, "decor opens after 3 furniture upgrades"},
        {"a piece shown by two upgrades",
         {.showTwice = true},
         "is already shown by the upgrade at /furnitureSettings/0"},
        {"an upgrade hiding what it shows", {.hideWhatItShows = true}, "an upgrade cannot hide the piece it shows"},
        {"a camera that never arrives", {.speeds = R"("cameraSpeed": 0, "scaleSpeed": 5)"}, "cameraSpeed"},
        {"a swap faster than the reveal", {.speeds = R"("cameraSpeed": 2, "scaleSpeed": 8)"}, "scaleSpeed"},
        {"a sway upside down", {.angles = R"("minAngle": 60, "maxAngle": 30)"}, "minAngle <= maxAngle"},
    };
    // The checks are EXPECT, not ASSERT, so one failing case does not keep the later ones from
    // running; c.name tells which case failed.
    for (const Case& c : cases) {
        EXPECT_FALSE(library.Load(Files(c.authored))) << c.name;
        EXPECT_TRUE(HasFault(c.fault)) << c.name << ":\n" << AllFaults();
    }
}

}  // namespace
}  // namespace OfficeTest
