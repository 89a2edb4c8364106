// The limb startup: its pipeline follows the scene's table (the tutorial last),
// what it hands over and in which order, the sound manager it binds, and teardown.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "limb/EcsLimbStartup.h"
#include "limb/SceneComponents/SoundManager.h"
#include "platform/audio/AudioSource.h"
#include "shell/SceneComponents/ZombieManager.h"
#include "tests/operation/StartupFixture.h"

namespace OperationTest {
namespace {

// Order matters here: the list is compared as the pipeline's sequence. The tutorial system is left
// out because the pipeline test passes its name separately, as the last one.
const std::vector<std::string> LimbTable = {
    "Limb::Systems::CreateZombieSystem", "Limb::Systems::CreateTraySystem", "Limb::Systems::MoveTraySystem",
    "Limb::Systems::MoveCameraSystem",   "Limb::Systems::MoveHandSystem",   "Limb::Systems::MoveSystem",
    "Limb::Systems::EmitterSystem",      "Limb::Systems::ScrewSystem",      "Limb::Systems::ScrewdriverSystem",
    "Limb::Systems::SpinSystem",         "Limb::Systems::DetachSystem",     "Limb::Systems::VolumeSystem",
    "Limb::Systems::FaceAnimatinSystem", "Limb::Systems::EyeTrackingSystem"};

class LimbStartupTest : public StartupFixture {
protected:
    // Builds a startup without running a frame, so a test can still inspect or change things
    // before the pipeline exists. Each call makes a new LimbData but reuses the fixture's camera
    // and patient data; with withHud false, emitterUc stays unset.
    Limb::EcsLimbStartup& MakeLimb(bool withHud = true) {
        auto& startup = GameObject::Create("Startup").AddComponent<Limb::EcsLimbStartup>();
        startup.mainCamera = *camera;
        startup.limbData = std::make_shared<Limb::Data::LimbData>();
        if (withHud) startup.emitterUc = GameObject::Create("Hud").AddComponent<Limb::SceneComponents::EmitterUc>();
        startup.zombieData = zombieData;
        return startup;
    }
};

TEST_F(LimbStartupTest, ThePipelineFollowsTheTableWithTheTutorialLast) {
    // The lambda makes a new startup on every call, so no pipeline is reused between runs.
    ExpectPipelines(
        "limb", [this]() -> Operation::EcsStartup& { return MakeLimb(); }, LimbTable, "Limb::Systems::TutorialSystem");
}

TEST_F(LimbStartupTest, ItHandsItsCameraDataAssetHudAndPatientDataToTheSystems) {
    auto& limb = MakeLimb();
    Frames();
    const Platform::Ecs::Systems& l = Must(limb.systems());
    // These four checks compare addresses, so a copy of the right object would fail as well.
    EXPECT_EQ(l.Find<Platform::Camera>(), camera);
    EXPECT_EQ(l.Find<Limb::Data::LimbData>(), limb.limbData.get());
    EXPECT_EQ(l.Find<Limb::SceneComponents::EmitterUc>(), limb.emitterUc.Get());
    EXPECT_EQ(l.Find<::Data::ZombieData>(), zombieData.get());
}

TEST_F(LimbStartupTest, TheHandOverOrderIsCameraDataHudThenPatients) {
    auto& limb = MakeLimb();
    // Each pair ties a field's address to a label, and the result is those labels in the order of
    // hand-over.
    EXPECT_EQ(HandOverOrder(limb, {{&limb.mainCamera, "camera"},
                                   {&limb.limbData, "data"},
                                   {&limb.emitterUc, "hud"},
                                   {&limb.zombieData, "zombieData"}}),
              (std::vector<std::string>{"camera", "data", "hud", "zombieData"}));
}

TEST_F(LimbStartupTest, ItBindsItsSoundManagerAndTheRosterKeepsItsData) {
    auto& roster = SceneComponents::ZombieManager::Instance();
    // Cleared first, so a non-null value at the end could only come from the startup.
    roster.zombieData = nullptr;
    MakeLimb();
    // Proves that creating the startup adds no manager by itself; the one found later appears
    // during the frames.
    ASSERT_EQ(runtime->FindObjectOfType<Limb::SceneComponents::SoundManager>(), nullptr);
    Frames();
    EXPECT_NE(runtime->FindObjectOfType<Limb::SceneComponents::SoundManager>(), nullptr)
        << "the limb scene's sound manager is there before its systems";
    EXPECT_EQ(roster.zombieData, nullptr) << "only the teeth scene stores the patient list";
}

TEST_F(LimbStartupTest, ItBindsTheScenesAuthoredSoundManager) {
    runtime->BeginBatch();
    GameObject& authored = GameObject::Create("AuthoredSound");
    authored.AddComponent<Platform::AudioSource>().playOnAwake = false;
    auto& sound = authored.AddComponent<Limb::SceneComponents::SoundManager>();
    MakeLimb();
    runtime->EndBatch();
    Frames();
    // Comparing addresses rules out a second manager taking the authored one's place.
    EXPECT_EQ(&Limb::SceneComponents::SoundManager::Instance(), &sound);
    EXPECT_EQ(GameObject::Find("AuthoredSound"), &authored);
}

TEST_F(LimbStartupTest, LeavingTheSceneTearsDownAndTheNextVisitStartsFresh) {
    auto& first = MakeLimb();
    Frames();
    // Without this entity the zero count below would prove little; a world carried over from the
    // first visit would count at least one.
    Must(first.world()).NewEntity();
    GameObject::Destroy(first.gameObject());
    // Lets the teardown run before the second startup exists. The reference first must not be used
    // from here on.
    Frames();
    auto& second = MakeLimb();
    Frames();
    EXPECT_EQ(Must(second.world()).EntityCount(), 0u);
    EXPECT_TRUE(Must(second.systems()).IsInitialised());
}

}  // namespace
}  // namespace OperationTest
