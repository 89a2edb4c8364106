#pragma once
// A runtime with the five-scene build list (0 boot, 1-3 operations, 4 office),
// both analytics services fresh, and Prefs over a store of the test's own:
// in memory, or a file in a temp folder when the test restarts the app.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/analytics/AnalyticsFile.h"
#include "platform/analytics/AnalyticsModule.h"
#include "platform/analytics/AppAnalytics.h"
#include "platform/analytics/ProgressionAnalytics.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/scene/Runtime.h"
#include "platform/store/PersistentStore.h"
#include "platform/store/Prefs.h"
#include "tests/support/AnalyticsReset.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestDirectory.h"

namespace ShellTest {

namespace fs = std::filesystem;

using TestSupport::LogCapture;

class ShellFixture : public ::testing::Test {
protected:
    static constexpr int SceneCount = 5;

    void SetUp() override {
        _dir = TestSupport::FreshTestDirectory("zc-shell");
        TestSupport::ResetAnalytics(_dir / "analytics.jsonl");
        Platform::Random::Seed(12345);
        _from = Platform::EventLog::Instance().NextSequence();
        OpenStore();
        StartRuntime();
    }

    void TearDown() override {
        runtime.reset();
        Platform::Prefs::Use(nullptr);
        store.reset();
        TestSupport::ResetAnalytics({});
        fs::remove_all(_dir);
    }

    // Switches this test to a store file, so that Restart keeps what was written.
    void UseStoreFile() {
        _storeOnDisk = true;
        Platform::Prefs::Use(nullptr);
        store.reset();
        OpenStore();
    }

    // The app ends and starts again: a new runtime (nothing in memory survives,
    // not even the analytics services) over the same store file.
    void Restart() {
        runtime.reset();
        Platform::Prefs::Use(nullptr);
        store.reset();
        TestSupport::ResetAnalytics();
        OpenStore();
        StartRuntime();
    }

    void Frames(int count = 1) {
        for (int i = 0; i < count; ++i) runtime->Frame(1.0f / 60.0f);
    }
    int ActiveScene() { return runtime->Scenes().ActiveBuildIndex(); }
    Platform::SceneManager& Scenes() { return runtime->Scenes(); }

    // Analytics entries of the event log since the test began, by name.
    int AnalyticsCount(std::string_view name) const {
        int count = 0;
        for (const auto& e : Platform::EventLog::Instance().Since(_from))
            if (e.Kind == "analytics" && e.Name == name) ++count;
        return count;
    }
    std::vector<Platform::LoggedEvent> AnalyticsNamed(std::string_view name) const {
        std::vector<Platform::LoggedEvent> found;
        for (const auto& e : Platform::EventLog::Instance().Since(_from))
            if (e.Kind == "analytics" && e.Name == name) found.push_back(e);
        return found;
    }

    // What each build index puts into its scene when it loads (empty by default).
    std::array<std::function<void(Platform::Scene&)>, SceneCount> sceneContent;
    std::unique_ptr<Platform::PersistentStore> store;
    std::optional<Platform::Runtime> runtime;

private:
    void OpenStore() {
        store = _storeOnDisk ? std::make_unique<Platform::PersistentStore>(_dir / "data")
                             : std::make_unique<Platform::PersistentStore>();
        Platform::Prefs::Use(store.get());
    }
    void StartRuntime() {
        runtime.emplace();
        runtime->AddModule<Platform::AnalyticsModule>();
        for (int i = 0; i < SceneCount; ++i) {
            runtime->Scenes().SetBuildEntry(i, "Scene" + std::to_string(i), [this, i](Platform::Scene& scene) {
                if (sceneContent[static_cast<std::size_t>(i)]) sceneContent[static_cast<std::size_t>(i)](scene);
            });
        }
    }

    fs::path _dir;
    bool _storeOnDisk = false;
    std::uint64_t _from = 0;
};

}  // namespace ShellTest
