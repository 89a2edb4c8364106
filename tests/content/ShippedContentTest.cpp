// The content folder the game ships: it loads through the game's registry with
// every check, its patients work as templates, and the teeth scene plays from
// the first tap to the limb scene the way a player would go through it.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "office/RegisterContentTypes.h"
#include "operation/RegisterContentTypes.h"
#include "platform/analytics/AnalyticsModule.h"
#include "platform/analytics/AppAnalytics.h"
#include "platform/analytics/ProgressionAnalytics.h"
#include "platform/animation/AnimationModule.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/RecordingBackend.h"
#include "platform/content/CheckContent.h"
#include "platform/content/ContentLibrary.h"
#include "platform/content/EngineTypes.h"
#include "platform/content/TypeRegistry.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/Runtime.h"
#include "platform/store/DataFolder.h"
#include "platform/synth/SynthProviders.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiModule.h"
#include "shell/Data/ZombieData.h"
#include "shell/RegisterContentTypes.h"
#include "shell/SceneComponents/ZombieManager.h"
#include "limb/RegisterContentTypes.h"
#include "teeth/RegisterContentTypes.h"
#include "teeth/SceneComponents/EmitterUc.h"
#include "teeth/SceneComponents/TeethProgressUc.h"
#include "teeth/SceneComponents/TeethUc.h"
#include "teeth/SceneComponents/ToothUc.h"
#include "teeth/SceneComponents/ZombiePointsUc.h"

namespace ShippedContentTest {
namespace {

using Platform::GameObject;
using Platform::Transform;

Platform::Content::TypeRegistry& GameRegistry() {
    static Platform::Content::TypeRegistry& registry = []() -> Platform::Content::TypeRegistry& {
        Platform::Content::TypeRegistry& global = Platform::Content::TypeRegistry::Global();
        Platform::Content::RegisterEngineTypes(global);
        Shell::RegisterContentTypes(global);
        Operation::RegisterContentTypes(global);
        Teeth::RegisterContentTypes(global);
        Limb::RegisterContentTypes(global);
        Office::RegisterContentTypes(global);
        Platform::SynthProviders::Install(global);
        return global;
    }();
    return registry;
}

bool IsUnder(const Transform& transform, const Transform& root) {
    for (const Transform* at = &transform; at != nullptr; at = at->Parent())
        if (at == &root) return true;
    return false;
}

TEST(ShippedContent, LoadsWithoutFaults) {
    const std::vector<std::string> faults = Platform::Content::CheckContent(GameRegistry(), ZC_SHIPPED_CONTENT);
    std::string all;
    for (const std::string& fault : faults) all += fault + "\n";
    EXPECT_TRUE(faults.empty()) << all;
}

// The game's runtime, modules and content, as the front ends put them together.
class ShippedGame : public ::testing::Test {
protected:
    ShippedGame() {
        // A fresh app: the analytics services start uninitialised, so the boot moves on.
        Platform::AppAnalytics::ResetInstance();
        Platform::ProgressionAnalytics::ResetInstance();
        Platform::SetDataFolderOverride(::testing::TempDir() + "shipped-content-data");
        runtime.input().SetScreenSize(1080, 1920);
        runtime.AddModule<Platform::UiModule>();
        runtime.AddModule<Platform::PhysicsWorld>();
        runtime.AddModule<Platform::AnimationModule>();
        runtime.AddModule<Platform::AudioModule>(std::make_unique<Platform::RecordingBackend>());
        runtime.AddModule<Platform::AnalyticsModule>();
        content = std::make_unique<Platform::Content::ContentLibrary>(GameRegistry());
        loaded = content->Load(ZC_SHIPPED_CONTENT);
        if (loaded) content->RegisterScenes(runtime.Scenes());
        Platform::EventLog::Instance().Clear();
    }
    std::shared_ptr<const Data::ZombieData> Patients() const {
        return content->FindAsset<Data::ZombieData>("zombie_data");
    }

    Platform::Runtime runtime;
    // Goes before the runtime: its templates live there.
    std::unique_ptr<Platform::Content::ContentLibrary> content;
    bool loaded = false;
};

TEST_F(ShippedGame, EveryPatientCopyPointsIntoItselfAndCarriesTheTeethTheHammerNeeds) {
    ASSERT_TRUE(loaded);
    const auto patients = Patients();
    ASSERT_NE(patients, nullptr);
    ASSERT_GE(patients->zombieSettings.size(), 5u);
    std::set<std::string> looks;
    for (const auto& settings : patients->zombieSettings) {
        SCOPED_TRACE(settings.name);
        const GameObject* original = settings.zombieTeethPrefab.Get();
        ASSERT_NE(original, nullptr);
        GameObject& copy = GameObject::Instantiate(*original);
        const Transform& root = copy.transform();
        const auto* points = copy.GetComponent<Teeth::SceneComponents::ZombiePointsUc>();
        ASSERT_NE(points, nullptr);

        // Every anchor is an object of the copy, none of the template.
        ASSERT_TRUE(points->teethPoint.Get() && points->handPoint.Get() && points->teethProgress.Get());
        ASSERT_TRUE(points->eyeLeft.Get() && points->eyeRight.Get() && points->animator.Get());
        EXPECT_TRUE(IsUnder(*points->teethPoint.Get(), root));
        EXPECT_TRUE(IsUnder(*points->handPoint.Get(), root));
        EXPECT_TRUE(IsUnder(points->teethProgress.Get()->transform(), root));
        EXPECT_TRUE(IsUnder(points->eyeLeft.Get()->transform(), root));
        EXPECT_TRUE(IsUnder(points->eyeRight.Get()->transform(), root));
        EXPECT_EQ(&points->animator.Get()->gameObject(), &copy);
        EXPECT_FALSE(IsUnder(*points->teethPoint.Get(), original->transform()));
        EXPECT_NE(points->eyeLeft.Get(), points->eyeRight.Get());

        // The knock-out teeth are the progress object's children: more than may stay,
        // each with its blow counter, a kinematic body and a "Teeth" collider that
        // lets taps through to the mouth.
        const Transform& teeth = points->teethProgress.Get()->transform();
        EXPECT_GT(teeth.ChildCount(), Teeth::SceneComponents::TeethProgressUc::TeethMayStay);
        for (int i = 0; i < teeth.ChildCount(); ++i) {
            const GameObject& tooth = teeth.GetChild(i).gameObject();
            SCOPED_TRACE(tooth.name());
            const auto* blows = tooth.GetComponent<Teeth::SceneComponents::TeethUc>();
            const auto* body = tooth.GetComponent<Platform::Rigidbody>();
            const auto* collider = tooth.GetComponent<Platform::Collider>();
            ASSERT_TRUE(blows && body && collider);
            EXPECT_GT(blows->toothStrength, 0);
            EXPECT_TRUE(body->isKinematic());
            EXPECT_TRUE(tooth.CompareTag("Teeth"));
            EXPECT_TRUE(collider->ignoreRaycast());
        }

        // The mouth collider the hammer's aim looks for, and the patient controller's pulses.
        const Transform* mouth = copy.transform().FindDeep("teethCollider");
        ASSERT_NE(mouth, nullptr);
        EXPECT_NE(mouth->gameObject().GetComponent<Platform::Collider>(), nullptr);
        const auto* animator = copy.GetComponent<Platform::Animator>();
        ASSERT_TRUE(animator && animator->controller);
        std::set<std::string> parameters;
        for (const auto& parameter : animator->controller->parameters) parameters.insert(parameter.name);
        for (const char* name : {"Kick", "Insert", "End", "Auch", "Screeam", "Surprised", "Happy"})
            EXPECT_TRUE(parameters.count(name)) << name;

        // The eyes gaze along their +Z, where the pupil sits.
        const Transform* pupil = points->eyeLeft.Get()->transform().Find("Pupil");
        ASSERT_NE(pupil, nullptr);
        EXPECT_GT(pupil->LocalPosition().z, 0.0f);

        // Five patients, five looks: the skull's material tells them apart.
        const Transform* skull = copy.transform().FindDeep("Skull");
        ASSERT_NE(skull, nullptr);
        const auto* skin = skull->gameObject().GetComponent<Platform::MeshRenderer>();
        ASSERT_TRUE(skin && !skin->materials.empty());
        looks.insert(skin->materials[0]->name);

        ASSERT_NE(settings.hand.Get(), nullptr);
        EXPECT_NE(settings.zombieAvatar, nullptr);
    }
    EXPECT_EQ(looks.size(), patients->zombieSettings.size());
}

// Plays the teeth scene through the pointer, as a player would.
class TeethScene : public ShippedGame {
protected:
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            runtime.input().SetSample({_pressed, _pointer});
            runtime.Frame(1.0f / 60.0f);
        }
    }
    void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }

    glm::vec2 Screen(glm::vec3 world) const {
        const glm::vec3 point = Platform::Camera::Main()->WorldToScreenPoint(world);
        return {point.x, point.y};
    }
    static glm::vec2 Centre(const Platform::Button& button) {
        const auto* rect = button.gameObject().GetComponent<Platform::RectTransform>();
        return rect->GetScreenRect().Center();
    }

    void Tap(glm::vec2 at) {
        _pointer = at;
        _pressed = true;
        Frames(1);
        _pressed = false;
        Frames(1);
    }
    void Drag(glm::vec2 from, glm::vec2 to, float seconds) {
        _pointer = from;
        _pressed = true;
        Frames(1);
        const int steps = static_cast<int>(seconds * 60.0f);
        for (int k = 1; k <= steps; ++k) {
            _pointer = from + (to - from) * (static_cast<float>(k) / static_cast<float>(steps));
            Frames(1);
        }
        _pressed = false;
        Frames(1);
    }

    // The first active object of the playing scenes (not a template) that carries a T.
    template <class T>
    T* FindInScene() const {
        for (const auto& object : runtime.Objects())
            if (object->IsInPlay() && object->ActiveInHierarchy())
                if (T* found = object->GetComponent<T>()) return found;
        return nullptr;
    }
    Teeth::SceneComponents::ZombiePointsUc* Patient() const {
        return FindInScene<Teeth::SceneComponents::ZombiePointsUc>();
    }
    Teeth::SceneComponents::EmitterUc* Hud() const { return FindInScene<Teeth::SceneComponents::EmitterUc>(); }

    // Taps random points of the open mouth until the teeth progress completes.
    int TapsUntilToothless(unsigned seed) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> across(-0.15f, 0.15f);
        std::uniform_real_distribution<float> up(-0.07f, 0.07f);
        const Teeth::SceneComponents::TeethProgressUc* progress = _patient->teethProgress.Get();
        const Transform* socket = _patient->teethPoint.Get();
        if (progress == nullptr || socket == nullptr) {
            ADD_FAILURE() << "the patient lacks its teeth progress or teeth point";
            return -1;
        }
        int taps = 0;
        while (!progress->completed && taps < 100) {
            const glm::vec3 mouth = socket->Position();
            Tap(Screen(mouth + glm::vec3(across(random), up(random), 0.0f)));
            ++taps;
            Seconds(0.45f);  // the hammer glides there and swings
        }
        Seconds(1.0f);  // the last loose teeth vanish
        return taps;
    }

    // From the boot scene, as the game starts (it creates the level manager), or
    // straight into the teeth scene once booted.
    void StartTeethScene() {
        ASSERT_TRUE(loaded);
        if (!_booted) {
            runtime.Scenes().LoadSceneNow(0);
            for (int i = 0; i < 300 && runtime.Scenes().ActiveBuildIndex() != 1; ++i) Frames(1);
            ASSERT_EQ(runtime.Scenes().ActiveBuildIndex(), 1);
            _booted = true;
        } else {
            runtime.Scenes().LoadSceneNow(1);
        }
        Seconds(1.5f);  // the camera flies in to the mouth
        _patient = Patient();
        _hud = Hud();
        ASSERT_NE(_patient, nullptr);
        ASSERT_NE(_hud, nullptr);
    }

    glm::vec2 _pointer{0.0f};
    bool _pressed = false;
    bool _booted = false;
    Teeth::SceneComponents::ZombiePointsUc* _patient = nullptr;
    Teeth::SceneComponents::EmitterUc* _hud = nullptr;
};

// Random taps over the mouth, the way a new player spreads them: the teeth come
// out in 10 to 30 taps.
TEST_F(TeethScene, RandomTapsOverTheMouthKnockTheTeethOutInTenToThirtyTaps) {
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        StartTeethScene();
        const int taps = TapsUntilToothless(seed);
        EXPECT_GE(taps, 10);
        EXPECT_LE(taps, 30);
    }
}

TEST_F(TeethScene, ASeatedSetIsChosenAndCarriedIntoTheLimbScene) {
    StartTeethScene();
    ASSERT_LE(TapsUntilToothless(7), 30);
    Seconds(2.0f);  // the tray slides in, the camera turns to it

    std::vector<Teeth::SceneComponents::ToothUc*> spares;
    for (const auto& object : runtime.Objects())
        if (object->IsInPlay())
            if (auto* spare = object->GetComponent<Teeth::SceneComponents::ToothUc>()) spares.push_back(spare);
    ASSERT_EQ(spares.size(), 3u);
    Teeth::SceneComponents::EmitterUc& hud = *_hud;
    ASSERT_NE(hud.chooseThisButton.Get(), nullptr);
    Platform::Button& choose = *hud.chooseThisButton.Get();
    EXPECT_FALSE(choose.gameObject().ActiveInHierarchy());

    // From the tray to the lower lip: the set snaps into the mouth and settles.
    ASSERT_NE(_patient->teethPoint.Get(), nullptr);
    const Transform& socket = *_patient->teethPoint.Get();
    Drag(Screen(spares[2]->transform().Position()), Screen(socket.Position() + glm::vec3(0.0f, -0.08f, 0.0f)), 1.0f);
    Seconds(1.0f);
    ASSERT_TRUE(choose.gameObject().ActiveInHierarchy());
    EXPECT_LT(glm::distance(spares[2]->transform().Position(), socket.Position()), 0.01f);

    Tap(Centre(choose));
    Seconds(1.5f);
    EXPECT_FALSE(choose.gameObject().ActiveInHierarchy());
    ASSERT_TRUE(hud.finishScreenParent.Get()->ActiveInHierarchy());
    // The day's first operation: the teeth mark alone, a third of the bar, no stamp yet.
    EXPECT_TRUE(hud.teethCheckMark.Get()->enabled);
    EXPECT_FALSE(hud.handCheckMark.Get()->enabled);
    EXPECT_FALSE(hud.brainCheckMark.Get()->enabled);
    EXPECT_FALSE(hud.stamp.Get()->enabled);
    EXPECT_FALSE(hud.moneyText.Get()->enabled);
    EXPECT_NEAR(hud.progressBar.Get()->fillAmount(), 1.0f / 3.0f, 1e-4f);
    EXPECT_EQ(hud.avatar.Get()->sprite, Patients()->zombieSettings[0].zombieAvatar);

    Tap(Centre(*hud.nextButton.Get()));
    Frames(1);
    EXPECT_EQ(runtime.Scenes().ActiveBuildIndex(), 2);
    EXPECT_TRUE(SceneComponents::ZombieManager::Instance().zombieTooth.IsEmpty());  // a pair is carried
    EXPECT_TRUE(Platform::EventLog::Instance().Contains("analytics", "level start"));
    EXPECT_TRUE(Platform::EventLog::Instance().Contains("analytics", "level_end"));
}

}  // namespace
}  // namespace ShippedContentTest
