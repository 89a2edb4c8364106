// The teeth scene as a whole: its pipeline, the patient's setup, the camera
// phases, the tray, and the HUD's pause, sound and continue buttons.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <typeinfo>

#include "operation/components/Markers.h"

#include "shell/SceneComponents/GameManager.h"
#include "teeth/Systems/CameraSystem.h"
#include "teeth/Systems/CreateZombieSystem.h"
#include "teeth/Systems/EmitterSystem.h"
#include "teeth/Systems/EyeTrackingSystem.h"
#include "teeth/Systems/HammerSystem.h"
#include "teeth/Systems/ToothMoveSystem.h"
#include "teeth/Systems/ToothSystem.h"
#include "teeth/Systems/TraySystem.h"
#include "teeth/Systems/TutorialSystem.h"
#include "teeth/Systems/VolumeSystem.h"
#include "tests/teeth/TeethSceneFixture.h"

namespace TeethTest {
namespace {

namespace S = Teeth::Systems;

class TeethSceneTest : public TeethSceneFixture {};

TEST_F(TeethSceneTest, ThePipelineRunsInItsOrderWithTheTutorialLastWhileItIsOn) {
    const std::vector<const std::type_info*> order = {
        &typeid(S::CreateZombieSystem), &typeid(S::CameraSystem), &typeid(S::HammerSystem),
        &typeid(S::TraySystem),         &typeid(S::ToothSystem),  &typeid(S::ToothMoveSystem),
        &typeid(S::EmitterSystem),      &typeid(S::VolumeSystem), &typeid(S::EyeTrackingSystem)};
    // The framework runs SetUp and TearDown once per test, so each pass tears down the present
    // scene and builds another. The calls stay paired, as the framework's own TearDown closes the
    // last one.
    for (bool tutorial : {true, false}) {
        TearDown();
        SetUp();
        StartScene({.tutorial = tutorial});
        const auto& pipeline = Startup().Pipeline();
        // Nine systems run in either mode and the tutorial makes ten. This has to be an assertion
        // that stops the test, because the loop below indexes the pipeline by the expected order.
        ASSERT_EQ(pipeline.size(), order.size() + (tutorial ? 1 : 0)) << "tutorial " << tutorial;
        // The systems are named first: typeid of an expression with calls in it warns under clang.
        for (std::size_t i = 0; i < order.size(); ++i) {
            const auto& system = *pipeline[i];
            // Taken through a reference to a polymorphic object, typeid gives the system's real
            // type. The type_info objects are compared, not their addresses, which need not be
            // unique for a type.
            EXPECT_EQ(typeid(system), *order[i]) << i;
        }
        if (tutorial) {
            const auto& last = *pipeline.back();
            EXPECT_EQ(typeid(last), typeid(S::TutorialSystem));
        }
        EXPECT_EQ(SceneComponents::ZombieManager::Instance().zombieData, zombieData) << "handed to the roster";
    }
}

TEST_F(TeethSceneTest, ThePatientStandsUnturnedWithItsHandMountedAndTheLevelReported) {
    StartScene();
    EXPECT_EQ(Count<ZombieComponent>(), 1u);
    // The animator that the systems drive must sit on the very object that carries the attachment
    // points, or the hand and the eyes would not move with the animated patient.
    EXPECT_EQ(&Must(Zombie().Animator).gameObject(), &Points().gameObject());
    EXPECT_EQ(Points().transform().Position(), teethData->zombiePosition);
    EXPECT_EQ(Points().transform().Rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    Platform::Transform& handPoint = Must(Points().handPoint);
    ASSERT_EQ(handPoint.ChildCount(), 1);
    EXPECT_EQ(handPoint.GetChild(0).LocalPosition(), glm::vec3(0.0f));
    EXPECT_EQ(handPoint.GetChild(0).LocalScale(), glm::vec3(1.0f)) << "the template's scale of 3 is reset";
    EXPECT_EQ(EventCount("analytics", "level start"), 1);
}

TEST_F(TeethSceneTest, TheCameraWaitsHalfASecondThenFliesToThePoseOfEachPhase) {
    StartScene({.movingCamera = true});
    Platform::Transform& eye = Must(camera).transform();
    // 0.45 s stays just inside the half-second wait, so the camera must not have moved at all and
    // the comparison is exact.
    Seconds(0.45f);
    EXPECT_EQ(eye.Position(), CameraPosition);
    Seconds(3.0f);
    EXPECT_TRUE(Operation::Arrived(eye.Position(), teethData->cameraTeethPosition));
    EXPECT_NEAR(eye.LocalEulerAngles().x, teethData->cameraTeethRotation.x, 0.01f);

    OpenInsertPhase(3.0f);
    EXPECT_TRUE(Operation::Arrived(eye.Position(), teethData->cameraInsertPosition));
    EXPECT_NEAR(eye.LocalEulerAngles().x, teethData->cameraInsertRotation.x, 0.01f);

    // The marker alone sends the camera back to its start pose, so no set has to be seated and
    // chosen first.
    Operation::AddMarker<CompletedEvent>(World());
    Seconds(3.0f);
    EXPECT_TRUE(Operation::Arrived(eye.Position(), teethData->cameraStartPosition));
    EXPECT_NEAR(eye.LocalEulerAngles().x, teethData->cameraStartRotation.x, 0.01f);
}

TEST_F(TeethSceneTest, TheTrayOffersThreeDistinctSetsSlidesInAndBackOut) {
    StartScene();
    ASSERT_EQ(Count<ToothComponent>(), 3u);
    // A set of pointers drops duplicates, so three offers with one prefab repeated would leave a
    // size of 2.
    std::set<const GameObject*> offered;
    for (ToothComponent* tooth : Teeth()) {
        const GameObject* prefab = tooth->ToothPrefab.Get();
        EXPECT_NE(std::find(sets.begin(), sets.end(), prefab), sets.end()) << "the list entry itself, not a copy";
        offered.insert(prefab);
        EXPECT_EQ(tooth->Speed, 1000.0f);
        EXPECT_FALSE(tooth->InMouth);
        EXPECT_NE(Must(tooth->Transform).gameObject().GetComponent<Teeth::SceneComponents::ToothUc>(), nullptr);
    }
    EXPECT_EQ(offered.size(), 3u);

    Platform::Transform* tray = nullptr;
    // Picks up the tray's transform from its component. With no tray in the world the pointer
    // stays null, and Must is applied to it before each use.
    for (auto [entity, component] : World().Filter<TrayComponent>()) tray = component.Transform.Get();
    Seconds(1.0f);
    EXPECT_EQ(Must(tray).Position(), teethData->trayStartPosition) << "waits until the teeth are out";
    OpenInsertPhase();
    EXPECT_TRUE(Operation::Arrived(Must(tray).Position(), teethData->trayPosition));
    // Exact equality, although the tray has just travelled: at their resting speed of 1000 the
    // spares reach their tray points within each frame and do not trail behind the slide.
    for (ToothComponent* tooth : Teeth())
        EXPECT_EQ(Must(tooth->Transform).Position(), Must(tooth->StartParentTransform).Position()) << "rides along";

    // Choosing a set splits the three: the tray takes the others back out with it, while the
    // chosen one keeps the socket as its anchor.
    DropIntoMouth(1);
    Must(hud->chooseThisButton).Click();
    Seconds(1.5f);
    EXPECT_TRUE(Operation::Arrived(Must(tray).Position(), teethData->trayStartPosition));
    EXPECT_EQ(Must(Tooth(0).Transform).Position(), Must(Tooth(0).StartParentTransform).Position());
    EXPECT_EQ(Must(Tooth(1).Transform).Position(), TeethPoint().Position()) << "the chosen set stays in the mouth";
}

TEST_F(TeethSceneTest, PauseTwiceRunsAgainAndTheSoundButtonFollowsTheRunWideMute) {
    // Set before the scene starts, because the button has to take its first picture from the mute
    // that is already in force, not from a default.
    SceneComponents::GameManager::Instance().mute = true;  // muted in an earlier scene
    StartScene();
    Platform::Button& soundButton = Must(hud->soundButton);
    EXPECT_EQ(Must(Must(soundButton.image()).sprite.get()).name, "muted");
    ASSERT_TRUE(soundButton.Click());
    EXPECT_FALSE(SceneComponents::GameManager::Instance().mute);
    EXPECT_EQ(Must(Must(soundButton.image()).sprite.get()).name, "unmuted");
    Frames();
    // The button's picture changes with the click, but the breath source is only checked after a
    // frame has run.
    EXPECT_FALSE(Must(sound->BreathSource()).mute);

    Platform::Button& pause = Must(hud->pauseButton);
    ASSERT_TRUE(pause.Click());
    EXPECT_EQ(Platform::Time::TimeScale(), 0.0f);
    EXPECT_EQ(Must(pause.image()).sprite, hud->playSprite);
    // The tap is made while time stands still. Half a second of frames then adds no scaled time,
    // so the hammer must not reach x = 0.3.
    Tap(MouthPoint(0.3f));
    Seconds(0.5f);
    EXPECT_NE(Must(Hammer().Transform).Position().x, 0.3f) << "a paused hammer stands still";
    ASSERT_TRUE(pause.Click());
    EXPECT_EQ(Platform::Time::TimeScale(), 1.0f);
    EXPECT_EQ(Must(pause.image()).sprite, hud->pauseSprite);
    EXPECT_FALSE(System<S::EmitterSystem>().GamePause());
}

TEST_F(TeethSceneTest, APauseLeftOnThroughTheFinishScreenDoesNotFreezeTheNextScene) {
    // Scene 2 gets the same content, so the state left over from the paused scene meets the
    // systems and buttons it could upset.
    sceneContent[2] = [this](Platform::Scene&) { BuildScene(); };  // the next scene is a teeth scene too
    StartScene();
    OpenInsertPhase();
    DropIntoMouth(0);
    ASSERT_TRUE(Must(hud->pauseButton).Click());
    ASSERT_TRUE(Must(hud->chooseThisButton).Click());
    Frames(2);
    ASSERT_TRUE(Must(hud->nextButton).Click());  // buttons work while paused
    // The click only requests the next scene. Time is still stopped at this point, and the change
    // happens in the frame that follows.
    ASSERT_EQ(Platform::Time::TimeScale(), 0.0f);
    Frames();
    ASSERT_EQ(ActiveScene(), 2);

    // Time runs again and the picture agrees before the new pipeline has had its first frame, so
    // the reset cannot depend on one of its systems.
    EXPECT_EQ(Platform::Time::TimeScale(), 1.0f);
    EXPECT_EQ(Must(Must(hud->pauseButton).image()).sprite, hud->pauseSprite) << "the button shows: running";
    Frames();  // the new pipeline starts
    EXPECT_FALSE(System<S::EmitterSystem>().GamePause());
    Tap(MouthPoint(0.3f));
    Seconds(0.5f);
    EXPECT_NEAR(Must(Hammer().Transform).Position().x, 0.3f, 0.02f) << "the hammer moves";
    // Two states have to be reset together, the time scale and the emitter system's own pause
    // flag. If the flag were left on, this first press would resume instead of pausing.
    ASSERT_TRUE(Must(hud->pauseButton).Click()) << "and the first press pauses";
    EXPECT_EQ(Platform::Time::TimeScale(), 0.0f);
}

TEST_F(TeethSceneTest, ContinueReportsTheLevelEndAndLoadsTheNextScene) {
    StartScene();
    ASSERT_TRUE(Must(hud->nextButton).Click());
    // The level end is reported by the click itself, before the frame that loads the next scene.
    EXPECT_EQ(EventCount("analytics", "level_end"), 1);
    Frames();
    EXPECT_EQ(ActiveScene(), 2);
}

TEST_F(TeethSceneTest, TheEyesFollowThePointerAndTheBreathingTheCameraDistance) {
    StartScene();
    Pointer(false, {540.0f, 960.0f});  // the centre of the screen
    Frames();
    const Platform::Transform& eye = Must(Points().eyeLeft).transform();
    // With the pointer at the centre of the screen, the eyes aim at the middle of the camera's
    // near plane, straight ahead of the camera along z. A dot product of 1 between two unit
    // vectors means the same direction.
    const glm::vec3 nearPlane = CameraPosition + glm::vec3(0.0f, 0.0f, Must(camera).nearClipPlane);
    EXPECT_NEAR(glm::dot(eye.Forward(), glm::normalize(nearPlane - eye.Position())), 1.0f, 1e-5f);
    const float distance = glm::distance(CameraPosition, Points().transform().Position());
    // The breath grows quieter with distance as 1 / (1.5 * distance): at 4 units the volume would
    // be 1/6, about 0.17.
    EXPECT_NEAR(Must(sound->BreathSource()).volume(), 1.0f / (1.5f * distance), 1e-5f);
}

}  // namespace
}  // namespace TeethTest
