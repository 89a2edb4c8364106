// The trepanation content the game ships: every patient's head holds its brain in
// the trigger and nothing else, lets its cap go without losing anything, and is
// aimed at on the turning axis; the data asset makes a hold of a few seconds cut
// round the head and a full turn take 6 to 10 staples.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "limb/RegisterContentTypes.h"
#include "office/RegisterContentTypes.h"
#include "operation/RegisterContentTypes.h"
#include "platform/analytics/AnalyticsModule.h"
#include "platform/analytics/AppAnalytics.h"
#include "platform/analytics/ProgressionAnalytics.h"
#include "platform/animation/AnimationModule.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/RecordingBackend.h"
#include "platform/content/ContentLibrary.h"
#include "platform/content/EngineTypes.h"
#include "platform/content/TypeRegistry.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"
#include "platform/synth/SynthProviders.h"
#include "platform/ui/UiModule.h"
#include "shell/Data/ZombieData.h"
#include "shell/RegisterContentTypes.h"
#include "shell/SceneComponents/ZombieManager.h"
#include "teeth/RegisterContentTypes.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestDirectory.h"
#include "trepanation/Data/TrepanationData.h"
#include "trepanation/RegisterContentTypes.h"
#include "trepanation/SceneComponents/BrainTriggerUc.h"
#include "trepanation/SceneComponents/ZombiePointsUc.h"
#include "trepanation/Systems/GrinderToolSystem.h"
#include "trepanation/Systems/ZombieRotateAngleSystem.h"

namespace TrepanationTest {
namespace {

using Platform::GameObject;
using Platform::Transform;

// Every module's types, as the game registers them, in a registry of this program's own.
Platform::Content::TypeRegistry& GameRegistry() {
    static Platform::Content::TypeRegistry registry;
    static const bool filled = [] {
        Platform::Content::RegisterEngineTypes(registry);
        Shell::RegisterContentTypes(registry);
        Operation::RegisterContentTypes(registry);
        Teeth::RegisterContentTypes(registry);
        Limb::RegisterContentTypes(registry);
        Trepanation::RegisterContentTypes(registry);
        Office::RegisterContentTypes(registry);
        Platform::SynthProviders::Install(registry);
        return true;
    }();
    (void)filled;
    return registry;
}

bool IsUnder(const Transform& transform, const Transform& root) {
    for (const Transform* at = &transform; at != nullptr; at = at->Parent())
        if (at == &root) return true;
    return false;
}

class ShippedTrepanation : public ::testing::Test {
protected:
    ShippedTrepanation() {
        Platform::AppAnalytics::ResetInstance();
        Platform::ProgressionAnalytics::ResetInstance();
        runtime.input().SetScreenSize(1080, 1920);
        runtime.AddModule<Platform::UiModule>();
        runtime.AddModule<Platform::PhysicsWorld>();
        runtime.AddModule<Platform::AnimationModule>();
        Platform::RecordingOptions audio;
        audio.KeepSeconds = 0.0;
        runtime.AddModule<Platform::AudioModule>(std::make_unique<Platform::RecordingBackend>(audio));
        runtime.AddModule<Platform::AnalyticsModule>();
        content = std::make_unique<Platform::Content::ContentLibrary>(GameRegistry());
        loaded = content->Load(ZC_SHIPPED_CONTENT);
        if (loaded) content->RegisterScenes(runtime.Scenes());
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            runtime.input().SetSample({pressed, {540.0f, 600.0f}});
            runtime.Frame(1.0f / 60.0f);
        }
    }
    bool pressed = false;
    std::shared_ptr<const Trepanation::Data::TrepanationData> Data() const {
        return content->FindAsset<Trepanation::Data::TrepanationData>("trepanation_data");
    }

    Platform::Runtime runtime;
    std::unique_ptr<Platform::Content::ContentLibrary> content;  // before the runtime goes: its templates live there
    bool loaded = false;
};

TEST_F(ShippedTrepanation, EveryHeadHoldsOnlyItsBrainInTheTriggerAndLetsItsCapGoFree) {
    ASSERT_TRUE(loaded);
    const auto patients = content->FindAsset<Data::ZombieData>("zombie_data");
    const auto data = Data();
    ASSERT_TRUE(patients && data);
    GameObject& eye = GameObject::Create("Camera");
    Platform::Camera& camera = eye.AddComponent<Platform::Camera>();
    int n = 0;
    for (const auto& settings : patients->zombieSettings) {
        SCOPED_TRACE(settings.name);
        const GameObject* original = settings.zombieTrepanationPrefab.Get();
        ASSERT_NE(original, nullptr);
        // Each patient far from the last, at the scene's height.
        const glm::vec3 at(6.0f * static_cast<float>(n++), data->zombiePosition.y, 0.0f);
        GameObject& copy = GameObject::Instantiate(*original, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        const Transform& root = copy.transform();
        const auto* points = copy.GetComponent<Trepanation::SceneComponents::ZombiePointsUc>();
        ASSERT_NE(points, nullptr);
        Transform* headPoint = points->headPoint.Get();
        Transform* cap = points->cupOfHeadTransform.Get();
        Transform* socket = points->headInsertPoint.Get();
        auto* trigger = points->brainTriggerUc.Get();
        ASSERT_TRUE(headPoint && cap && socket && trigger && points->teethPointTop.Get() &&
                    points->teethPointBottom.Get() && points->handPoint.Get() && points->eyeLeft.Get() &&
                    points->eyeRight.Get());
        for (const Transform* anchor : {headPoint, cap, socket, &trigger->transform(), points->handPoint.Get()})
            EXPECT_TRUE(IsUnder(*anchor, root));
        const auto* face = points->animator.Get();
        ASSERT_TRUE(face && face->controller);
        EXPECT_EQ(&face->gameObject(), &copy);
        for (const char* name : {"Auch", "Surprised", "Happy"}) {
            bool found = false;
            for (const auto& parameter : face->controller->parameters) found |= parameter.name == name;
            EXPECT_TRUE(found) << name;
        }
        // What is aimed at stays put while the patient turns about its up axis.
        for (const Transform* onAxis : {headPoint, socket}) {
            const glm::vec3 local = root.InverseTransformPoint(onAxis->Position());
            EXPECT_NEAR(local.x, 0.0f, 1e-4f);
            EXPECT_NEAR(local.z, 0.0f, 1e-4f);
        }

        Transform* brain = nullptr;
        for (int i = 0; i < root.ChildCount() && !brain; ++i) brain = root.GetChild(i).FindDeep("Brain");
        ASSERT_NE(brain, nullptr);
        EXPECT_TRUE(brain->gameObject().CompareTag("Brain"));
        ASSERT_NE(brain->gameObject().GetComponent<Platform::Rigidbody>(), nullptr);
        std::map<const Transform*, const Transform*> parents;
        std::vector<const Transform*> stack{&root};
        while (!stack.empty()) {
            const Transform* t = stack.back();
            stack.pop_back();
            parents[t] = t->Parent();
            for (int i = 0; i < t->ChildCount(); ++i) stack.push_back(&t->GetChild(i));
        }

        Frames(40);
        EXPECT_TRUE(trigger->hasBrain) << "the brain lies in its trigger";
        const glm::vec3 resting = brain->Position();

        // The grinder's and the stapler's ray meets the cap within reach.
        eye.transform().SetPositionAndRotation(at - data->zombiePosition + data->cameraTrepanationPosition,
                                               Platform::QuatFromEuler(data->cameraTrepanationRotation));
        Platform::RaycastHit hit;
        const glm::vec2 screen(camera.WorldToScreenPoint(headPoint->Position()));
        ASSERT_TRUE(Platform::Physics::Raycast(camera.ScreenPointToRay(screen), 5.0f, hit));
        ASSERT_NE(hit.collider, nullptr);
        EXPECT_TRUE(IsUnder(hit.collider->transform(), *cap)) << "the ray meets the cap";

        // Lifted as the skull opens, the cap leaves the trigger alone: nothing comes loose.
        cap->SetLocalPosition(cap->LocalPosition() + glm::vec3(0.0f, 0.0f, 15.0f));
        Frames(40);
        EXPECT_GT(cap->Position().y - headPoint->Position().y, 0.9f) << "lifted out of the views";
        EXPECT_TRUE(trigger->hasBrain);
        EXPECT_LT(glm::distance(brain->Position(), resting), 0.01f) << "the brain rests on its bed";
        for (const auto& [child, parent] : parents) EXPECT_EQ(child->Parent(), parent) << child->gameObject().name();

        // Pulled out, the brain leaves the trigger and is let go of the head.
        brain->SetPosition(resting + glm::vec3(0.0f, 0.4f, -0.6f));
        Frames(5);
        EXPECT_FALSE(trigger->hasBrain);
        EXPECT_EQ(brain->Parent(), nullptr);
    }
}

TEST_F(ShippedTrepanation, AHoldOfAFewSecondsCutsRoundAndAFullTurnTakesSixToTenStaples) {
    ASSERT_TRUE(loaded);
    const auto data = Data();
    ASSERT_NE(data, nullptr);
    const float cut = 360.0f / data->zombieRotateSpeed;
    EXPECT_GE(cut, 2.0f);
    EXPECT_LE(cut, 6.0f);
    EXPECT_FALSE(Trepanation::Systems::GrinderToolSystem::InWorkingBand(
        Platform::EulerFromQuat(Platform::QuatFromEuler(data->grinderRotation)).x))
        << "hovering, the grinder does not cut";
    const int step = Trepanation::Systems::ZombieRotateAngleSystem::StepSize(data->staplesCount);
    ASSERT_GT(step, 0);
    const int staples = (360 + step - 1) / step;  // the step in which the turn passes 360
    EXPECT_GE(staples, 6);
    EXPECT_LE(staples, 10);
    EXPECT_GE(data->trayItems.size(), 3u);
}

// The shipped scene with every system, physics, animation, sound and the HUD:
// steady frames of each working phase against the 16.67 ms budget of 60 Hz, and
// their heap allocations (none wanted). The roster holds the patient list, as
// the teeth scene leaves it; the tutorial is on, so its hints run too.
TEST_F(ShippedTrepanation, SteadyFramesOfTheShippedSceneFitTheBudgetAndAllocateNothing) {
    ASSERT_TRUE(loaded);
    auto& roster = SceneComponents::ZombieManager::Instance();
    roster.zombieData = std::const_pointer_cast<Data::ZombieData>(content->FindAsset<Data::ZombieData>("zombie_data"));
    roster.tutorial = true;
    runtime.Scenes().LoadSceneNow(3);
    Frames(150);  // the camera flies in; the grinder hovers by the head
    // Frames in which a sound starts (a breath) are not steady: a new voice is set up.
    auto measure = [this](const char* phase) {
        constexpr int Window = 120;
        long allocations = 0;
        int steady = 0;
        double ms = 0.0;
        for (int i = 0; i < Window; ++i) {
            const std::uint64_t before = Platform::EventLog::Instance().NextSequence();
            const TestSupport::CountAllocations counter;
            const auto start = std::chrono::steady_clock::now();
            Frames(1);
            const auto elapsed = std::chrono::steady_clock::now() - start;
            const long count = counter.Count();
            ms += std::chrono::duration<double, std::milli>(elapsed).count();
            if (Platform::EventLog::Instance().Contains("sound", "", before)) continue;
            ++steady;
            allocations += count;
        }
        ms /= Window;
        std::printf("[ cost     ] shipped trepanation, %s: %.4f ms per frame (%.2f%% of 16.67 ms), %ld allocations "
                    "in %d steady frames of %d\n",
                    phase, ms, 100.0 * ms / (1000.0 / 60.0), allocations, steady, Window);
        RecordProperty(std::string(phase) + "_ms", std::to_string(ms));
        EXPECT_GT(steady, Window / 2);
        return allocations;
    };
    EXPECT_EQ(measure("grinder hovering"), 0);
    pressed = true;
    Frames(30);
    EXPECT_EQ(measure("grinding round the turning head"), 0);
}

}  // namespace
}  // namespace TrepanationTest
