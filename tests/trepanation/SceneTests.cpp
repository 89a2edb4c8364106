// The trepanation scene as a whole: its pipeline, the patient's setup, the camera
// phases, the face reactions, and the HUD's finish screen and continue button.

#include <gtest/gtest.h>

#include <typeinfo>

#include "operation/components/Markers.h"
#include "tests/trepanation/TrepanationSceneFixture.h"
#include "trepanation/Systems/AnimationSystem.h"
#include "trepanation/Systems/BrainSystem.h"
#include "trepanation/Systems/CameraMoveSystem.h"
#include "trepanation/Systems/CreateZombieSystem.h"
#include "trepanation/Systems/CupOfHeadSystem.h"
#include "trepanation/Systems/EmitterSystem.h"
#include "trepanation/Systems/EyeTrackingSystem.h"
#include "trepanation/Systems/GrinderToolSystem.h"
#include "trepanation/Systems/MoveItemSystem.h"
#include "trepanation/Systems/MoveSystem.h"
#include "trepanation/Systems/StaplerSystem.h"
#include "trepanation/Systems/TraySystem.h"
#include "trepanation/Systems/TutorialSystem.h"
#include "trepanation/Systems/VolumeSystem.h"
#include "trepanation/Systems/ZombieRotateAngleSystem.h"
#include "trepanation/Systems/ZombieRotateSystem.h"

namespace TrepanationTest {
namespace {

namespace S = Trepanation::Systems;

// Unlike the insert tests, each test here starts the scene itself, because the options differ.
// Tests that loop over cases call TearDown and SetUp by hand to get a fresh scene for each pass.
class TrepanationSceneTest : public TrepanationSceneFixture {
protected:
    Platform::Transform& Eye() { return Must(camera).transform(); }
    // The rotation is compared as quaternions, because different Euler angles can describe one
    // orientation. The absolute value is needed since q and -q are the same rotation. A dot
    // product above 1 - 1e-6 allows about 0.16 degrees of error.
    bool AtPose(glm::vec3 position, glm::vec3 euler) {
        return Operation::Arrived(Eye().Position(), position, 1e-3f) &&
               std::abs(glm::dot(Eye().Rotation(), Platform::QuatFromEuler(euler))) > 1.0f - 1e-6f;
    }
    // Animator entries of the face since the test began: "Zombie.Auch!" and the like.
    int FaceEvents(std::string_view what) { return EventCount("animator", std::string("Zombie.") + std::string(what)); }
};

// The expected order is compared by index, so a system that is added, removed or moved has to be
// changed in this list too. The tutorial system is kept out of the list because it is present in
// only one of the two passes.
TEST_F(TrepanationSceneTest, ThePipelineRunsInItsOrderWithTheTutorialLastWhileItIsOn) {
    const std::vector<const std::type_info*> order = {
        &typeid(S::CreateZombieSystem), &typeid(S::CameraMoveSystem), &typeid(S::GrinderToolSystem),
        &typeid(S::ZombieRotateSystem), &typeid(S::CupOfHeadSystem),  &typeid(S::BrainSystem),
        &typeid(S::TraySystem),         &typeid(S::MoveSystem),       &typeid(S::MoveItemSystem),
        &typeid(S::EmitterSystem),      &typeid(S::StaplerSystem),    &typeid(S::ZombieRotateAngleSystem),
        &typeid(S::VolumeSystem),       &typeid(S::AnimationSystem),  &typeid(S::EyeTrackingSystem)};
    for (bool tutorial : {true, false}) {
        // The framework has already run SetUp once for this test, so each pass first takes that
        // scene down. The framework's own TearDown then ends the last pass.
        TearDown();
        SetUp();
        StartScene({.tutorial = tutorial});
        const auto& pipeline = Startup().Pipeline();
        // This has to stop the test on a mismatch, because the loop below indexes the pipeline by
        // the length of the list. With the tutorial on, 15 systems plus one make 16.
        ASSERT_EQ(pipeline.size(), order.size() + (tutorial ? 1 : 0)) << "tutorial " << tutorial;
        // Dereferencing inside typeid yields the concrete system's type rather than that of the
        // pointer.
        for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(typeid(*pipeline[i]), *order[i]) << i;
        if (tutorial) {
            EXPECT_EQ(typeid(*pipeline.back()), typeid(S::TutorialSystem));
        }
    }
}

TEST_F(TrepanationSceneTest, ThePatientIsTurnedWearsTodaysTeethOrTheDefaultsAndItsHand) {
    for (bool carried : {false, true}) {
        SCOPED_TRACE(carried ? "teeth chosen today" : "no teeth chosen today");
        TearDown();
        SetUp();
        // Both templates exist in both passes; only the roster entry differs, so the mere presence
        // of the objects cannot explain the chosen teeth being worn.
        GameObject& top = Template("ChosenTop");
        GameObject& bottom = Template("ChosenBottom");
        if (carried) {
            // The roster has to be filled before StartScene, which puts the patient together and
            // gives it its teeth.
            auto& roster = SceneComponents::ZombieManager::Instance();
            roster.zombieTooth.teethTop = top;
            roster.zombieTooth.teethBottom = bottom;
        }
        StartScene({.zombieRotation = {0.0f, 30.0f, 0.0f}});
        EXPECT_EQ(Count<ZombieComponent>(), 1u);
        EXPECT_EQ(&PatientRoot(), &Points().transform());
        EXPECT_NEAR(Heading(), 30.0f, 1e-3f);
        Platform::Transform& upper = Must(Points().teethPointTop);
        Platform::Transform& lower = Must(Points().teethPointBottom);
        // Exactly one child means the chosen teeth replace the defaults instead of joining them.
        // The assertion also guards the GetChild(0) calls below.
        ASSERT_EQ(upper.ChildCount(), 1);
        ASSERT_EQ(lower.ChildCount(), 1);
        EXPECT_EQ(upper.GetChild(0).gameObject().name(), carried ? "ChosenTop" : "TeethTop");
        EXPECT_EQ(lower.GetChild(0).gameObject().name(), carried ? "ChosenBottom" : "TeethBottom");
        ASSERT_EQ(Must(Points().handPoint).ChildCount(), 1);
        EXPECT_EQ(Must(Points().handPoint).GetChild(0).gameObject().name(), "Hand");
        EXPECT_EQ(EventCount("analytics", "level start"), 1);
    }
}

TEST_F(TrepanationSceneTest, TheCameraStartsOnTheStartPoseAndFliesToThePoseOfEachPhase) {
    // The camera flight is an option that this test switches on; the phases are then walked
    // through in order, with time after each for the flight to end.
    StartScene({.movingCamera = true});
    // One frame ran: it began exactly on the start pose and has moved a step toward the next.
    EXPECT_LT(glm::distance(Eye().Position(), data->cameraStartPosition),
              glm::distance(data->cameraStartPosition, data->cameraTrepanationPosition) * 0.1f);
    Seconds(3.0f);
    EXPECT_TRUE(AtPose(data->cameraTrepanationPosition, data->cameraTrepanationRotation)) << "grinding";
    OpenSkull(3.0f);
    EXPECT_TRUE(AtPose(data->cameraExtractionPosition, data->cameraExtractionRotation)) << "extracting";
    // From here on the phases are entered by adding their markers directly, so the camera is
    // tested without playing the insertion and the stapling.
    Operation::AddMarker<InsertEvent>(World());
    Seconds(3.0f);
    EXPECT_TRUE(AtPose(data->cameraInsertPosition, data->cameraInsertRotation)) << "inserting";
    Operation::AddMarker<FastenEvent>(World());
    Seconds(3.0f);
    // Stapling goes back to the grinding pose, so this check also proves that the camera left the
    // insert pose.
    EXPECT_TRUE(AtPose(data->cameraTrepanationPosition, data->cameraTrepanationRotation)) << "stapling";
    Operation::AddMarker<CompletedEvent>(World());
    Seconds(3.0f);
    EXPECT_TRUE(AtPose(data->cameraStartPosition, data->cameraStartRotation)) << "done";
}

TEST_F(TrepanationSceneTest, TheFaceFollowsTheMarkersOfTheWholeOperation) {
    // One run through the whole operation, because the counts build on each other: the single
    // "Auch" of the grinding is the base for the staple counts later.
    StartScene();
    Seconds(0.5f);
    Hold(0.6f);
    Seconds(0.3f);
    Hold(0.6f);  // a second grinding: no second "Auch"
    EXPECT_EQ(FaceEvents("Auch!"), 1);
    EXPECT_TRUE(System<S::AnimationSystem>().FirstRotate());
    // Grinding alone must not surprise the patient; that waits for the skull to open.
    EXPECT_EQ(FaceEvents("Surprised!"), 0);

    OpenSkull(0.5f);
    EXPECT_TRUE(Face().IsInState("Surprised"));
    EXPECT_TRUE(Face().IsTriggerSet("Surprised")) << "set again every frame, pending while the face stays";
    TakeBrainOut(0.5f);
    // Adding the marker by hand skips choosing an item and goes straight to stapling.
    Operation::AddMarker<FastenEvent>(World());
    Seconds(1.5f);

    // Every staple's turn: "Auch", with "Surprised" reset.
    Pointer(true, Anywhere);
    int staples = 0;
    int lastStaples = 0;
    // The limit of 1200 frames keeps a stapling that never completes from hanging the test; the
    // assertion after the loop tells completion from running out of frames.
    for (int frame = 0; frame < 60 * 20 && Count<CompletedEvent>() == 0; ++frame) {
        Frames();
        // Staples are counted as children of the head point, so a change in the count marks the
        // frame in which one landed.
        staples = HeadPoint().ChildCount();
        if (staples != lastStaples) {
            // One more frame gives the face time to react. The count was read before it, so a
            // staple landing in this extra frame is still noticed on the next pass.
            Frames();
            EXPECT_FALSE(Face().IsTriggerSet("Surprised")) << "staple " << staples;
            // One "Auch" comes from the grinding and at least one from each staple, so after the
            // third staple at least 4 are expected.
            EXPECT_GE(FaceEvents("Auch!"), 1 + staples) << "staple " << staples;
            lastStaples = staples;
        }
    }
    ASSERT_EQ(Count<CompletedEvent>(), 1u);
    EXPECT_EQ(staples, options.staplesCount);
    EXPECT_GE(FaceEvents("Surprised=reset"), staples);
    Frames(2);
    EXPECT_TRUE(Face().IsInState("Happy"));
    EXPECT_TRUE(Face().IsTriggerSet("Happy")) << "every frame from now on";
}

// The marks are the trepanation itself plus the teeth and limb flags: 1 + 0 + 0 = 1 fills a third
// of the progress bar, and 1 + 1 + 1 = 3 fills it and brings the stamp and the money text.
TEST_F(TrepanationSceneTest, TheFinishScreenShowsTheDaysOperationsAndTheStampAfterTheThird) {
    struct Case {
        const char* name;
        bool teeth, limb;
        int marks;
    } cases[] = {
        {"the day's first operation", false, false, 1},
        {"the day's third operation", true, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        StartScene();
        auto& level = SceneComponents::LevelManager::Instance();
        // The other operations' flags are set before the completion marker, so they are in place
        // when the finish screen is filled in.
        level.teethComplete = c.teeth;
        level.limbComplete = c.limb;
        Operation::AddMarker<CompletedEvent>(World());
        Frames(3);
        // The test never sets this flag; the scene has to do so in answer to the marker.
        EXPECT_TRUE(level.trepanationComplete);
        EXPECT_TRUE(Must(hud->finishScreenParent).ActiveSelf());
        EXPECT_TRUE(Must(hud->brainCheckMark).enabled);
        EXPECT_EQ(Must(hud->teethCheckMark).enabled, c.teeth);
        EXPECT_EQ(Must(hud->handCheckMark).enabled, c.limb);
        EXPECT_EQ(Must(hud->stamp).enabled, c.marks == 3);
        EXPECT_EQ(Must(hud->moneyText).enabled, c.marks == 3);
        EXPECT_FLOAT_EQ(Must(hud->progressBar).fillAmount(), static_cast<float>(c.marks) / 3.0f);
        // The extra second would expose a win sound that starts again while the finish screen
        // stays up.
        Seconds(1.0f);
        EXPECT_EQ(PlayedCount("win"), 1) << "once, with the finish screen";

        ASSERT_TRUE(Must(hud->finishButton).Click());
        // The event is expected straight after the click, while the scene change is checked only
        // after frames have run.
        EXPECT_EQ(EventCount("analytics", "level_end"), 1);
        Frames();
        EXPECT_EQ(ActiveScene(), 2) << "the next scene of the day";
    }
}

}  // namespace
}  // namespace TrepanationTest
