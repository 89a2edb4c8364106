// The teeth types as the content loader sees them: fields read under their names,
// and the limits the code relies on reported as faults.

#include <gtest/gtest.h>

#include <string>

#include "operation/RegisterContentTypes.h"
#include "platform/content/ContentFiles.h"
#include "platform/content/ContentLibrary.h"
#include "platform/content/EngineTypes.h"
#include "platform/content/TypeRegistry.h"
#include "platform/log/Log.h"
#include "platform/scene/Runtime.h"
#include "shell/RegisterContentTypes.h"
#include "teeth/Data/TeethData.h"
#include "teeth/RegisterContentTypes.h"

namespace TeethTest {
namespace {

using Platform::Content::ContentFiles;

// Runs authored JSON through a real ContentLibrary with the type registrations of the engine,
// shell, operation and teeth code. A test builds a set of files, loads it, and then reads either
// the typed asset or the list of faults.
class TeethContentTest : public ::testing::Test {
protected:
    // The library has already been given the registry when this body runs; the types must be in it
    // before a test calls Load, since the JSON names them by string.
    TeethContentTest() {
        Platform::Content::RegisterEngineTypes(registry);
        Shell::RegisterContentTypes(registry);  // the spare-set behaviour, TeethIformation
        Operation::RegisterContentTypes(registry);
        Teeth::RegisterContentTypes(registry);
    }

    // A clean folder: the asset, its templates and a scene with the knock-out teeth.
    static ContentFiles Files(int spawnPoints = 3, int sets = 4, int knockOutTeeth = 21) {
        // The defaults keep the three limits tested below: exactly 3 spawn points, at least 3
        // sets, more than 20 teeth. A test can therefore break one limit by changing one argument.
        ContentFiles files;
        files.Set("build.json", R"({"scenes": [{"index": 1, "name": "Teeth", "scene": "teeth"}]})");
        std::string points;
        // The comma goes before every entry but the first, which keeps the list valid JSON for any
        // count, zero included.
        for (int i = 0; i < spawnPoints; ++i)
            points += std::string(i ? "," : "") + R"({"ref": "Tray/P)" + std::to_string(i) + R"("})";
        std::string children;
        // Names here must match the refs built above: for i = 1 the ref "Tray/P1" means the child
        // P1 under the root Tray, placed at [1, 0, 0].
        for (int i = 0; i < spawnPoints; ++i)
            children += std::string(i ? "," : "") + R"({"name": "P)" + std::to_string(i) + R"(", "position": [)" +
                        std::to_string(i) + ", 0, 0]}";
        files.Set("templates/tray.json",
                  R"({"name": "Tray", "behaviours": [{"type": "SceneComponents.TrayPointsUc", "spawnPoints": [)" +
                      points + R"(]}], "children": [)" + children + "]}");
        std::string teeth;
        for (int i = 0; i < sets; ++i) {
            const std::string name = "set" + std::to_string(i);
            // Each set is a file of its own, set0 to set3 by default, with the same content; top
            // and bottom both use the template "top".
            files.Set(
                "templates/" + name + ".json",
                R"({"name": "Set", "behaviours": [{"type": "BoxCollider", "size": [0.4, 0.3, 0.3]},)"
                R"({"type": "SceneComponents.TeethIformation", "teethStruct": {"teethTop": {"template": "top"}, "teethBottom": {"template": "top"}}}]})");
            teeth += std::string(i ? "," : "") + R"({"template": ")" + name + R"("})";
        }
        files.Set("templates/top.json", R"({"name": "Top"})");
        files.Set("templates/hammer.json", R"({"name": "Hammer", "children": [{"name": "Head", "behaviours": [)"
                                           R"({"type": "Teeth.SceneComponents.HammerUc"}]}]})");
        // The first test compares several of these values, such as hammerSpeed 12 and xRange 0.4,
        // so change both places together. Templates are named by file name without folder or
        // extension.
        files.Set("assets/teeth.json", R"({"type": "Teeth.Data.TeethData", "fields": {
            "zombiePosition": [0, 0, 1], "hammerPrefab": {"template": "hammer"}, "hammerPosition": [0, 3, -0.6],
            "hammerSpeed": 12, "xRange": 0.4, "trayPrefab": {"template": "tray"}, "trayStartPosition": [0, -6, 1.5],
            "trayPosition": [0, -1, 1.5], "cameraSpeed": 4, "cameraTeethRotation": [5, 0, 0], "teeth": [)" +
                                           teeth + "]}}");
        // The teeth become children of the object that carries TeethProgressUc, because the limit
        // counts its children; 21 is the smallest number that passes.
        std::string knockOut;
        for (int i = 0; i < knockOutTeeth; ++i)
            knockOut += std::string(i ? "," : "") + R"({"name": "T)" + std::to_string(i) +
                        R"(", "tag": "Teeth", "behaviours": [)"
                        R"({"type": "Teeth.SceneComponents.TeethUc", "toothStrength": 2, "lifetime": 0.75}]})";
        files.Set("scenes/teeth.json", R"({"objects": [{"name": "Teeth", "behaviours": [)"
                                       R"({"type": "Teeth.SceneComponents.TeethProgressUc"}], "children": [)" +
                                           knockOut + "]}]}");
        return files;
    }

    // Matches part of a fault, so a test need not spell out the text around it.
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

    // Order matters: the registry is built before the library that takes it and, as members are
    // destroyed in reverse, outlives it.
    Platform::Runtime runtime;
    Platform::Content::TypeRegistry registry;
    Platform::Content::ContentLibrary library{registry};
};

TEST_F(TeethContentTest, AnAuthoredTeethAssetReadsUnderTheCodesNames) {
    ASSERT_TRUE(library.Load(Files())) << AllFaults();
    // The asset is found by its file name, assets/teeth.json, not by its type name.
    const auto data = library.FindAsset<Teeth::Data::TeethData>("teeth");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->zombiePosition, glm::vec3(0.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(data->hammerSpeed, 12.0f);
    EXPECT_FLOAT_EQ(data->xRange, 0.4f);
    EXPECT_EQ(data->cameraTeethRotation, glm::vec3(5.0f, 0.0f, 0.0f));
    EXPECT_EQ(data->teeth.size(), 4u);
    // The reference has to resolve to the same template the library finds by name.
    EXPECT_EQ(data->hammerPrefab.Get(), library.FindTemplate("hammer"));
}

TEST_F(TeethContentTest, TheLimitsTheTeethCodeReliesOnAreFaults) {
    struct Case {
        const char* name;
        ContentFiles files;
        const char* fault;
    } cases[] = {
        {"two sets", Files(3, 2), "/fields/teeth: needs at least 3 entries"},
        {"two spawn points", Files(2), "the teeth tray needs exactly 3 spawn points, has 2"},
        {"twenty teeth", Files(3, 4, 20), "needs more than 20 children, has 20"},
    };
    // One library takes all the loads in turn. The expected texts differ from case to case, so a
    // fault of an earlier load could not satisfy a later check.
    for (Case& c : cases) {
        EXPECT_FALSE(library.Load(c.files)) << c.name;
        EXPECT_TRUE(HasFault(c.fault)) << c.name << ":\n" << AllFaults();
    }
}

}  // namespace
}  // namespace TeethTest
