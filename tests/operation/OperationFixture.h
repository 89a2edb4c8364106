#pragma once
// The engine an operation scene runs on, built in code for tests: a runtime with
// the HUD, physics, animation, audio (recorded) and analytics modules, a store of
// its own in memory, the five-scene build list, and the boot already done (the
// analytics services started and scene 1 loaded), as in the game. A test builds
// its scene content with `sceneContent` before calling Boot(), or adds objects to
// the loaded scene afterwards.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "operation/hud/HudContentAccess.h"
#include "operation/hud/OperationHudUc.h"
#include "platform/analytics/AnalyticsFile.h"
#include "platform/analytics/AnalyticsModule.h"
#include "platform/analytics/AppAnalytics.h"
#include "platform/analytics/ProgressionAnalytics.h"
#include "platform/animation/AnimationModule.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/RecordingBackend.h"
#include "platform/log/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/random/Random.h"
#include "platform/scene/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"
#include "platform/store/PersistentStore.h"
#include "platform/store/Prefs.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiModule.h"
#include "shell/SceneComponents/AnalyticsManager.h"
#include "tests/support/AnalyticsReset.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestDirectory.h"

namespace OperationTest {

namespace fs = std::filesystem;
using Platform::GameObject;

using ErrorCapture = TestSupport::LogCapture;  // the error lines logged while it lives

// The object behind a pointer or handle the test knows is there; throws otherwise
// (which also tells the compiler it is not null).
template <class T>
T& Must(T* pointer) {
    if (pointer == nullptr) throw std::logic_error("the test expected an object here");
    return *pointer;
}
template <class T>
T& Must(const Platform::Ref<T>& ref) {
    return Must(ref.Get());
}

class OperationFixture : public ::testing::Test {
protected:
    static constexpr float FrameTime = 1.0f / 60.0f;
    static constexpr int SceneCount = 5;

    void SetUp() override {
        _dir = TestSupport::FreshTestDirectory("zc-operation");
        TestSupport::ResetAnalytics(_dir / "analytics.jsonl");
        Platform::Random::Seed(20240601);
        store = std::make_unique<Platform::PersistentStore>();
        Platform::Prefs::Use(store.get());
        runtime.emplace();
        runtime->AddModule<Platform::UiModule>();
        runtime->AddModule<Platform::PhysicsWorld>();
        runtime->AddModule<Platform::AnimationModule>();
        Platform::RecordingOptions audio;
        audio.KeepSeconds = 0.0;  // the log of played sounds is what the tests read
        runtime->AddModule<Platform::AudioModule>(std::make_unique<Platform::RecordingBackend>(audio));
        runtime->AddModule<Platform::AnalyticsModule>();
        for (int i = 0; i < SceneCount; ++i) {
            runtime->Scenes().SetBuildEntry(i, "Scene" + std::to_string(i), [this, i](Platform::Scene& scene) {
                if (i == 0) GameObject::Create("Analytics").AddComponent<SceneComponents::AnalyticsManager>();
                if (sceneContent[static_cast<std::size_t>(i)]) sceneContent[static_cast<std::size_t>(i)](scene);
            });
        }
        from = Platform::EventLog::Instance().NextSequence();
    }

    void TearDown() override {
        runtime.reset();
        Platform::Prefs::Use(nullptr);
        store.reset();
        TestSupport::ResetAnalytics({});
        Platform::Time::SetTimeScale(1.0f);
        fs::remove_all(_dir);
    }

    // The boot scene runs until it has loaded scene 1 (whose content is built then).
    void Boot() {
        runtime->Scenes().LoadSceneNow(0);
        for (int i = 0; i < 20 && ActiveScene() != 1; ++i) Frames();
        ASSERT_EQ(ActiveScene(), 1) << "the boot did not reach scene 1";
    }

    void Frames(int count = 1, float frameTime = FrameTime) {
        for (int i = 0; i < count; ++i) runtime->Frame(frameTime);
    }
    void Seconds(float seconds, float frameTime = FrameTime) {
        Frames(static_cast<int>(seconds / frameTime + 0.5f), frameTime);
    }
    int ActiveScene() { return runtime->Scenes().ActiveBuildIndex(); }
    void Pointer(bool pressed, glm::vec2 position) { runtime->input().SetSample({pressed, position}); }
    // Down in one frame, up in the next.
    void Tap(glm::vec2 position) {
        Pointer(true, position);
        Frames();
        Pointer(false, position);
        Frames();
    }

    // Template objects never play; Instantiate makes playing copies.
    static GameObject& Template(const std::string& name, Platform::Transform* parent = nullptr) {
        GameObject& object = GameObject::Create(name, &Platform::Runtime::Current().Scenes().TemplateScene());
        if (parent) object.transform().SetParent(parent, false);
        return object;
    }
    static GameObject& Child(const std::string& name, GameObject& parent, glm::vec3 localPosition = glm::vec3(0.0f)) {
        GameObject& object = GameObject::Create(name, parent.scene());
        object.transform().SetParent(&parent.transform(), false);
        object.transform().SetLocalPosition(localPosition);
        return object;
    }
    static Platform::BoxCollider& Box(GameObject& object, glm::vec3 size, bool trigger = false) {
        auto& box = object.AddComponent<Platform::BoxCollider>();
        box.SetSize(size);
        box.SetIsTrigger(trigger);
        return box;
    }

    // A compiled controller with these bools and states (the first state is the entry).
    static std::shared_ptr<const Platform::AnimatorController> Controller(std::vector<std::string> bools,
                                                                          std::vector<std::string> states) {
        auto controller = std::make_shared<Platform::AnimatorController>("test");
        for (auto& name : bools) controller->AddBool(name);
        if (states.empty()) states.push_back("Idle");
        for (auto& name : states) controller->AddState(name);
        const auto problems = controller->Compile();
        EXPECT_TRUE(problems.empty());
        return controller;
    }

    // A tenth of a second of silence, named.
    static std::shared_ptr<const Platform::AudioClip> Clip(const std::string& name, float seconds = 0.1f) {
        return Platform::AudioClip::Create(name, 1, 8000,
                                           std::vector<float>(static_cast<std::size_t>(seconds * 8000.0f), 0.0f));
    }

    // Names of the clips the audio output started (one-shots and main voices), oldest first.
    std::vector<std::string> PlayedClips() const {
        std::vector<std::string> names;
        for (const auto& sound : Backend().Played()) names.push_back(sound.Clip);
        return names;
    }
    int PlayedCount(std::string_view clip) const {
        int count = 0;
        for (const auto& sound : Backend().Played()) count += sound.Clip == clip;
        return count;
    }
    Platform::RecordingBackend& Backend() const {
        return Must(Must(runtime->FindModule<Platform::AudioModule>()).BackendAs<Platform::RecordingBackend>());
    }
    // Events of a kind since the test began whose name contains `text`.
    int EventCount(std::string_view kind, std::string_view text) const {
        int count = 0;
        for (const auto& e : Platform::EventLog::Instance().Since(from))
            count += e.Kind == kind && e.Name.find(text) != std::string::npos;
        return count;
    }

    // The HUD widgets every operation shares, on a canvas, with the hint cursor.
    struct Hud {
        GameObject* canvas = nullptr;
        Platform::Image* cursorHand = nullptr;
        Platform::Image* cursorCircle = nullptr;
        Platform::RectTransform* cursor = nullptr;
    };
    static Platform::Button& MakeButton(const std::string& name, GameObject& canvas) {
        GameObject& object = Child(name, canvas);
        object.AddComponent<Platform::RectTransform>();
        object.AddComponent<Platform::Image>();
        return object.AddComponent<Platform::Button>();
    }
    static Platform::Image& MakeImage(const std::string& name, GameObject& parent, bool enabled = true) {
        GameObject& object = Child(name, parent);
        object.AddComponent<Platform::RectTransform>();
        auto& image = object.AddComponent<Platform::Image>();
        image.enabled = enabled;
        return image;
    }
    // Fills the shared fields of `hud` (on the canvas object `canvas`).
    static Hud FillHud(Operation::OperationHudUc& hud, GameObject& canvas) {
        Hud made;
        made.canvas = &canvas;
        hud.soundButton = MakeButton("SoundButton", canvas);
        hud.pauseButton = MakeButton("PauseButton", canvas);
        hud.pauseSprite = Platform::Sprite::Solid("pause", glm::vec4(1.0f));
        hud.playSprite = Platform::Sprite::Solid("play", glm::vec4(1.0f));
        GameObject& finish = Child("FinishScreen", canvas);
        finish.AddComponent<Platform::RectTransform>();
        finish.SetActive(false);
        hud.finishScreenParent = finish;
        hud.avatar = MakeImage("Avatar", canvas);
        hud.stamp = MakeImage("Stamp", canvas, false);
        hud.progressBar = MakeImage("ProgressBar", canvas);
        GameObject& money = Child("MoneyText", canvas);
        auto& text = money.AddComponent<Platform::Text>();
        text.enabled = false;
        hud.moneyText = text;
        hud.teethCheckMark = MakeImage("TeethCheck", canvas, false);
        hud.handCheckMark = MakeImage("HandCheck", canvas, false);
        hud.brainCheckMark = MakeImage("BrainCheck", canvas, false);

        GameObject& cursor = Child("Cursor", canvas);
        made.cursor = &cursor.AddComponent<Platform::RectTransform>();
        cursor.AddComponent<Platform::Animator>().controller = Controller({}, {"Idle", "Click", "Swipe"});
        made.cursorHand = &MakeImage("CursorHand", cursor);
        made.cursorCircle = &MakeImage("CursorCircle", cursor);
        Operation::HudContentAccess::SetCursorParts(hud, canvas.GetComponent<Platform::RectTransform>(), nullptr,
                                                    made.cursor, made.cursorHand, made.cursorCircle);
        return made;
    }
    // An overlay canvas filling the screen, pivot at its centre.
    static GameObject& MakeCanvas(const std::string& name = "Canvas") {
        GameObject& canvas = GameObject::Create(name);
        canvas.AddComponent<Platform::Canvas>();
        canvas.AddComponent<Platform::RectTransform>().Stretch();
        return canvas;
    }

    std::array<std::function<void(Platform::Scene&)>, SceneCount> sceneContent;
    std::unique_ptr<Platform::PersistentStore> store;
    std::optional<Platform::Runtime> runtime;
    std::uint64_t from = 0;

private:
    fs::path _dir;
};

}  // namespace OperationTest
