// The office the game ships, loaded from the content folder through the game's
// own registration: it starts as the shabby room with its first interior, a
// purchase swaps the stool for the chair, and steady frames (the camera
// swaying, and again after a purchase has played out) allocate nothing. The
// frames' cost against the 16.67 ms budget of 60 Hz is printed.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/EngineModules.h"
#include "app/RegisterGame.h"
#include "office/EcsOfficeStartup.h"
#include "office/SceneComponents/EmitterUc.h"
#include "office/SceneComponents/LocationManager.h"
#include "platform/audio/RecordingBackend.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/Runtime.h"
#include "platform/store/DataFolder.h"
#include "platform/store/PersistentStore.h"
#include "platform/store/Prefs.h"
#include "shell/SceneComponents/GameManager.h"
#include "shell/SceneComponents/MoneyManager.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestDirectory.h"

namespace OfficeTest {
namespace {

constexpr int OfficeScene = 4;
constexpr float FrameTime = 1.0f / 60.0f;

class ShippedOffice : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = TestSupport::FreshTestDirectory("zc-shipped-office");
        Platform::SetDataFolderOverride(_dir.string());
        Platform::Prefs::Use(&_store);
        runtime = std::make_unique<Platform::Runtime>();
        runtime->input().SetScreenSize(1080, 1920);
        Platform::RecordingOptions recording;
        recording.KeepSeconds = 0.0;
        App::AddEngineModules(*runtime, std::make_unique<Platform::RecordingBackend>(recording));
        std::vector<std::string> faults;
        App::AppOptions options;
        options.ContentDir = ZC_CONTENT_DIR;  // the source folder's content, as the game ships it
        content = App::RegisterGame(*runtime, options, faults);
        ASSERT_NE(content, nullptr) << (faults.empty() ? "" : faults.front());
    }
    void TearDown() override {
        runtime.reset();
        content.reset();
        Platform::Prefs::Use(nullptr);
        Platform::SetDataFolderOverride("");
        std::filesystem::remove_all(_dir);
    }

    // The office with a fresh game's first balance.
    void EnterOffice(int money = 500) {
        Platform::Prefs::SetInt(SceneComponents::MoneyManager::StartedMoneyKey, 1);
        SceneComponents::MoneyManager::SetMoney(money);
        runtime->Scenes().LoadSceneNow(OfficeScene);
        Frames(1);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) runtime->Frame(FrameTime);
    }
    Office::SceneComponents::EmitterUc& Hud() {
        auto* hud = runtime->FindObjectOfType<Office::SceneComponents::EmitterUc>();
        if (!hud) throw std::logic_error("no office HUD");
        return *hud;
    }
    static float Scale(const char* name) {
        const Platform::GameObject* piece = Platform::GameObject::Find(name);
        return piece ? piece->transform().LocalScale().x : -1.0f;
    }
    // Allocations and mean milliseconds over `frames` frames.
    std::pair<long, double> Measure(int frames) {
        const TestSupport::CountAllocations allocations;
        const auto start = std::chrono::steady_clock::now();
        Frames(frames);
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
        return {allocations.Count(), elapsed.count() / frames};
    }
    static void Report(const char* phase, std::pair<long, double> cost) {
        std::printf("[ cost     ] office, %s: %.4f ms per frame (%.2f%% of 16.67 ms), %ld allocations in 120 frames\n",
                    phase, cost.second, 100.0 * cost.second / (1000.0 / 60.0), cost.first);
    }

    std::unique_ptr<Platform::Runtime> runtime;
    std::unique_ptr<Platform::Content::ContentLibrary> content;

private:
    std::filesystem::path _dir;
    Platform::PersistentStore _store;  // in memory
};

TEST_F(ShippedOffice, AFreshOfficeIsTheShabbyRoomAndAPurchaseSwapsAPieceForGood) {
    EnterOffice(1000);
    const auto* location = runtime->FindObjectOfType<SceneComponents::LocationManager>();
    ASSERT_NE(location, nullptr);
    ASSERT_GE(location->furnitureSettings.size(), 4u);
    ASSERT_GE(location->decorSettings.size(), 4u);
    ASSERT_GE(location->roomMaterials.size(), 3u);
    const Platform::MeshRenderer* room = location->roomMeshRenderer.Get();
    ASSERT_NE(room, nullptr);
    const auto first = location->roomMaterials[0].GetMaterialsArray();
    EXPECT_TRUE(std::equal(first.begin(), first.end(), room->materials.begin(), room->materials.end()));
    // One upgrade a day at the day's pay: every next price is within reach of a day or two.
    for (const auto* list : {&location->furnitureSettings, &location->decorSettings})
        for (std::size_t i = 0; i < list->size(); ++i) {
            EXPECT_LE((*list)[i].cost, 600) << i;
            if (i > 0) {
                EXPECT_GE((*list)[i].cost, (*list)[i - 1].cost) << "prices grow";
            }
        }

    EXPECT_FLOAT_EQ(Scale("ChairOld"), 1.0f);
    EXPECT_FLOAT_EQ(Scale("ChairNew"), 0.0f);
    ASSERT_TRUE(Hud().furnitureUpgrade.button->Click());
    Frames(60);
    EXPECT_FLOAT_EQ(Scale("ChairOld"), 0.0f);
    EXPECT_FLOAT_EQ(Scale("ChairNew"), 1.0f);
    EXPECT_EQ(SceneComponents::GameManager::FurnitureIndex(), 1);

    ASSERT_TRUE(Hud().interiorUpgrade.button->Click());
    const auto second = location->roomMaterials[1].GetMaterialsArray();
    EXPECT_TRUE(std::equal(second.begin(), second.end(), room->materials.begin(), room->materials.end()));
}

TEST_F(ShippedOffice, SteadyFramesAllocateNothing) {
    EnterOffice(5000);
    Frames(60);
    const auto swaying = Measure(120);
    Report("swaying at rest", swaying);
    EXPECT_EQ(swaying.first, 0);

    ASSERT_TRUE(Hud().furnitureUpgrade.button->Click());
    Frames(60 * 8);  // the flight, the swap and the way back
    const auto after = Measure(120);
    Report("after a purchase", after);
    EXPECT_EQ(after.first, 0);
}

}  // namespace
}  // namespace OfficeTest
