// The trepanation startup: its pipeline follows the scene's table (the tutorial
// last), what it hands over and in which order (its HUD first), a missing
// reference, and the sound manager it leaves to be found on first use.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/SceneComponents/ZombieManager.h"
#include "tests/operation/StartupFixture.h"
#include "trepanation/EcsTrepanationStartup.h"
#include "trepanation/SceneComponents/SoundManager.h"

namespace OperationTest {
namespace {

// The expected order of the systems, by full type name. The tutorial system is left out because
// ExpectPipelines takes it separately. Adding or moving a system in the startup means changing
// this list too.
const std::vector<std::string> TrepanationTable = {
    "Trepanation::Systems::CreateZombieSystem", "Trepanation::Systems::CameraMoveSystem",
    "Trepanation::Systems::GrinderToolSystem",  "Trepanation::Systems::ZombieRotateSystem",
    "Trepanation::Systems::CupOfHeadSystem",    "Trepanation::Systems::BrainSystem",
    "Trepanation::Systems::TraySystem",         "Trepanation::Systems::MoveSystem",
    "Trepanation::Systems::MoveItemSystem",     "Trepanation::Systems::EmitterSystem",
    "Trepanation::Systems::StaplerSystem",      "Trepanation::Systems::ZombieRotateAngleSystem",
    "Trepanation::Systems::VolumeSystem",       "Trepanation::Systems::AnimationSystem",
    "Trepanation::Systems::EyeTrackingSystem"};

class TrepanationStartupTest : public StartupFixture {
protected:
    // Fills the references straight after AddComponent; the startup's own work waits for the next
    // Frames(), so a test can still alter the returned object. The camera and patient data come
    // from the base fixture, while the data asset is a default one, enough for checks that compare
    // addresses.
    Trepanation::EcsTrepanationStartup& MakeTrepanation(bool withHud = true) {
        auto& startup = GameObject::Create("Startup").AddComponent<Trepanation::EcsTrepanationStartup>();
        startup.trepanationCamera = *camera;
        startup.trepanationData = std::make_shared<Trepanation::Data::TrepanationData>();
        if (withHud)
            startup.emitterUc = GameObject::Create("Hud").AddComponent<Trepanation::SceneComponents::EmitterUc>();
        startup.zombieData = zombieData;
        return startup;
    }
};

TEST_F(TrepanationStartupTest, ThePipelineFollowsTheTableWithTheTutorialLast) {
    // Passes a function, not a finished startup, so the helper decides when one is built.
    ExpectPipelines(
        "trepanation", [this]() -> Operation::EcsStartup& { return MakeTrepanation(); }, TrepanationTable,
        "Trepanation::Systems::TutorialSystem");
}

TEST_F(TrepanationStartupTest, ItHandsItsCameraDataAssetHudAndPatientDataToTheSystems) {
    auto& trepanation = MakeTrepanation();
    Frames();
    const Platform::Ecs::Systems& t = Must(trepanation.systems());
    // Compared by address: the systems must receive the very objects set on the startup, not equal
    // copies.
    EXPECT_EQ(t.Find<Platform::Camera>(), camera);
    EXPECT_EQ(t.Find<Trepanation::Data::TrepanationData>(), trepanation.trepanationData.get());
    EXPECT_EQ(t.Find<Trepanation::SceneComponents::EmitterUc>(), trepanation.emitterUc.Get());
    EXPECT_EQ(t.Find<::Data::ZombieData>(), zombieData.get());
}

TEST_F(TrepanationStartupTest, TheHandOverOrderIsTheScenesOwnWithTheHudFirst) {
    auto& trepanation = MakeTrepanation();
    // The pairs attach a label to the address of a startup field. Their listing order is not the
    // expected one: the camera is listed first, yet the HUD must be handed over first.
    EXPECT_EQ(HandOverOrder(trepanation, {{&trepanation.trepanationCamera, "camera"},
                                          {&trepanation.trepanationData, "data"},
                                          {&trepanation.emitterUc, "hud"},
                                          {&trepanation.zombieData, "zombieData"}}),
              (std::vector<std::string>{"hud", "camera", "data", "zombieData"}));
}

TEST_F(TrepanationStartupTest, AMissingReferenceIsSkippedAndTheRestIsStillHandedOver) {
    auto& trepanation = MakeTrepanation(/*withHud=*/false);
    Frames();
    const Platform::Ecs::Systems& t = Must(trepanation.systems());
    // The HUD comes first in the hand-over, so stopping at the gap would lose the camera and
    // patient data checked next.
    EXPECT_EQ(t.Find<Trepanation::SceneComponents::EmitterUc>(), nullptr);
    EXPECT_EQ(t.Find<Platform::Camera>(), camera);
    EXPECT_EQ(t.Find<::Data::ZombieData>(), zombieData.get());
}

TEST_F(TrepanationStartupTest, ItBindsNoSoundManagerAndTheRosterKeepsItsData) {
    auto& roster = SceneComponents::ZombieManager::Instance();
    // The roster is a single shared instance. Clearing it first lets the last check show that this
    // startup wrote nothing to it, whatever was stored there before.
    roster.zombieData = nullptr;
    MakeTrepanation();
    Frames();
    EXPECT_EQ(runtime->FindObjectOfType<Trepanation::SceneComponents::SoundManager>(), nullptr)
        << "the trepanation finds its own on first use";
    EXPECT_EQ(roster.zombieData, nullptr) << "only the teeth scene stores the patient list";
}

}  // namespace
}  // namespace OperationTest
