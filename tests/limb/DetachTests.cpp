// Tearing the old hand off: the countdown over held, stretched frames, the fixed
// pull toward the point under the pointer at the grab height, and what the torn
// hand does afterwards.

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "limb/Systems/DetachSystem.h"
#include "platform/physics/CharacterJoint.h"
#include "tests/limb/LimbSceneFixture.h"

namespace LimbTest {
namespace {

using Limb::Systems::DetachSystem;

class DetachTest : public LimbSceneFixture {};

// One step of a countdown case: the pointer's state and the stretch for `frames` frames.
struct Hold {
    // Stretched holds the press over the board, and Miss holds it with the pointer on the sky. Up
    // releases the pointer but still places the hand at the stretch. Regrab presses the hand anew
    // where it is and ignores the stretch value.
    enum Kind { Stretched, Miss, Up, Regrab } kind;
    float stretch;
    int frames;
};
struct CountdownCase {
    const char* name;
    std::vector<Hold> steps;
    bool torn;
};

// The first case holds exactly this distance for 320 frames, ten times the half second, so the
// limit itself must not count as past it.
constexpr float Limit = DetachSystem::TearDistance;
// Frames of 1/64 s add up exactly: the half second is 32 frames, and the hand tears
// in the frame the count goes below 0, the 33rd.
constexpr float Step = 1.0f / 64.0f;
// Each pair brackets the tear by one frame. After a frame back at the limit the count starts
// afresh: 19 + 1 + 32 frames hold although 51 of them were stretched, and 33 in the last run tear.
// Releases and misses only pause it: 19 + 13 = 32 frames hold and 19 + 14 = 33 tear. In the
// release cases the regrab frame counts too, so 19 + 1 + 12 holds and 19 + 1 + 13 tears.
const CountdownCase CountdownCases[] = {
    {"exactly at the limit never tears", {{Hold::Stretched, Limit, 320}}, false},
    {"past the limit for half a second does not tear yet", {{Hold::Stretched, 1.5f, 32}}, false},
    {"past the limit a frame longer tears", {{Hold::Stretched, 1.5f, 33}}, true},
    {"0.3 s over, one frame back, then another 0.5 s does not tear",
     {{Hold::Stretched, 1.5f, 19}, {Hold::Stretched, Limit, 1}, {Hold::Stretched, 1.5f, 32}},
     false},
    {"0.3 s over, one frame back, then a frame over 0.5 s tears",
     {{Hold::Stretched, 1.5f, 19}, {Hold::Stretched, Limit, 1}, {Hold::Stretched, 1.5f, 33}},
     true},
    {"a release neither lowers the count",
     {{Hold::Stretched, 1.5f, 19}, {Hold::Up, 1.5f, 64}, {Hold::Regrab, 1.5f, 1}, {Hold::Stretched, 1.5f, 12}},
     false},
    {"nor restarts it",
     {{Hold::Stretched, 1.5f, 19}, {Hold::Up, 1.5f, 64}, {Hold::Regrab, 1.5f, 1}, {Hold::Stretched, 1.5f, 13}},
     true},
    {"frames whose ray misses freeze it",
     {{Hold::Stretched, 1.5f, 19}, {Hold::Miss, 1.5f, 64}, {Hold::Stretched, 1.5f, 13}},
     false},
    {"and it goes on after them",
     {{Hold::Stretched, 1.5f, 19}, {Hold::Miss, 1.5f, 64}, {Hold::Stretched, 1.5f, 14}},
     true},
};

class CountdownTest : public LimbSceneFixture, public ::testing::WithParamInterface<CountdownCase> {};

TEST_P(CountdownTest, RunsOnlyOverHeldFramesStretchedPastTheLimit) {
    const CountdownCase& c = GetParam();
    {
        // A kinematic hand is not moved by the pull or the spring, so it stays at the stretch each
        // step sets and the frame counts come out exact.
        StartScene({.kinematicHand = true});
        Seconds(0.6f);
        GrabOldHand(Step);
        // Without this check a failed grab would let the cases that expect no tear pass for
        // nothing.
        ASSERT_NE(System<DetachSystem>().Grabbed(), nullptr);
        for (const Hold& step : c.steps) {
            for (int i = 0; i < step.frames; ++i) {
                switch (step.kind) {
                    case Hold::Stretched: HoldStretched(step.stretch, OnBoard(3.0f, 0.0f), Step); break;
                    case Hold::Miss: HoldStretched(step.stretch, Sky(), Step); break;
                    case Hold::Up:
                        // The hand stays past the limit while the pointer is up, so it is the
                        // missing hold, not a shorter stretch, that stops the count.
                        OldHand().transform().SetPosition(MountPoint + glm::vec3(step.stretch, 0.0f, 0.0f));
                        Pointer(false, OnBoard(3.0f, 0.0f));
                        Frames(1, Step);
                        break;
                    case Hold::Regrab: GrabOldHand(Step); break;
                }
            }
        }
        EXPECT_EQ(Count<DetachedEvent>() == 1, c.torn) << "countdown at " << System<DetachSystem>().Countdown();
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, CountdownTest, ::testing::ValuesIn(CountdownCases),
                         [](const ::testing::TestParamInfo<CountdownCase>& param) {
                             // GoogleTest allows no spaces or punctuation in these names, so only
                             // letters and digits are kept. The cast matters because isalnum is
                             // undefined for negative char values.
                             std::string name;
                             for (const char* at = param.param.name; *at; ++at)
                                 if (std::isalnum(static_cast<unsigned char>(*at))) name += *at;
                             // The index keeps names unique even if two descriptions reduce to the
                             // same letters: "nor restarts it" becomes "norrestartsit6".
                             return name + std::to_string(param.index);
                         });

TEST_F(DetachTest, ThePullHasAFixedForceTowardThePointerAtTheGrabHeight) {
    StartScene({.kinematicHand = true});
    Seconds(0.6f);
    // The same ray the press will use is cast before grabbing, because the height that counts is
    // where it meets the collider's surface, not the height of the hand's centre.
    const glm::vec2 press = Screen(OldHand().transform().Position());
    Platform::RaycastHit grab;
    ASSERT_TRUE(Platform::Physics::Raycast(Must(camera).ScreenPointToRay(press), 10.0f, grab));
    GrabOldHand();
    // Near and far, to the side and up or down the screen: always 3000, always at the grab height.
    for (glm::vec2 onBoard :
         {glm::vec2(0.3f, 0.0f), glm::vec2(2.5f, 0.5f), glm::vec2(-1.0f, 3.0f), glm::vec2(0.5f, -2.0f)}) {
        Pointer(true, OnBoard(onBoard.x, onBoard.y));
        Frames();
        // Only x and z follow the pointer across the board; y stays at the grab height throughout
        // the drag.
        const glm::vec3 target(onBoard.x, grab.point.y, onBoard.y);
        // Normalising drops the distance, so a pointer 0.3 away and one 2.5 away pull equally hard
        // and differ only in direction.
        const glm::vec3 expected =
            glm::normalize(target - OldHand().transform().Position()) * DetachSystem::ForceMagnitude;
        EXPECT_NEAR(glm::length(OldHand().Force()), DetachSystem::ForceMagnitude, 0.5f);
        EXPECT_NEAR(glm::distance(OldHand().Force(), expected), 0.0f, 1.0f) << onBoard.x << ", " << onBoard.y;
    }
    // Letting go stops the pull at once.
    Pointer(false, OnBoard(2.5f, 0.5f));
    Frames();
    EXPECT_EQ(OldHand().Force(), glm::vec3(0.0f));
    EXPECT_EQ(System<DetachSystem>().Grabbed(), nullptr);
}

TEST_F(DetachTest, APressOffTheHandGrabsNothingAndDraggingThenDoesNothing) {
    StartScene();
    Seconds(0.6f);
    Pointer(true, OnBoard(1.0f, -1.0f));
    Frames();
    // The pointer never went up, so this is still the press that began off the hand. Two seconds
    // is four times the countdown, long enough for a wrong grab to show as a tear.
    Pointer(true, OnBoard(3.0f, 0.0f));
    Seconds(2.0f);
    EXPECT_EQ(System<DetachSystem>().Grabbed(), nullptr);
    EXPECT_EQ(OldHand().Force(), glm::vec3(0.0f));
    EXPECT_LT(OldHand().GetSpringDistance(), 0.01f);
    EXPECT_EQ(Count<DetachedEvent>(), 0u);
}

TEST_F(DetachTest, ADraggedHandStretchesItsSpringTearsOffFallsLooseAndIsGone) {
    // The hand is not kinematic here, so the pull itself has to stretch the spring past the limit.
    StartScene();
    Seconds(0.6f);
    Limb::SceneComponents::SpringHandUc& hand = OldHand();
    GameObject& handObject = hand.gameObject();
    // The whole assembly is destroyed by the end of the test. This reference can still be asked
    // whether its object lives, while the plain C++ references to the hand would dangle.
    const Platform::Ref<GameObject> root(hand.mainTransform->gameObject());
    const Platform::Ref<Platform::Rigidbody> wrist = hand.springRigidbody;
    EXPECT_EQ(Must(hand.fixedJoint).connectedBody(), Points().rigidbodyBodyBone.Get())
        << "the patient setup holds the old hand to the body bone";

    GrabOldHand();
    // Stays negative if no tear comes within 180 frames, which the assertion after the loop
    // catches.
    float tornAfter = -1.0f;
    for (int frame = 1; frame <= 180 && tornAfter < 0.0f; ++frame) {
        Pointer(true, OnBoard(2.2f, 0.0f));
        Frames();
        if (Count<DetachedEvent>() > 0) tornAfter = static_cast<float>(frame) * FrameTime;
    }
    ASSERT_GT(tornAfter, 0.0f) << "a pull past the limit tears the hand off";
    // The stretch must stay past the limit for over half a second, so an earlier tear would mean
    // the countdown was skipped.
    EXPECT_GT(tornAfter, 0.5f);
    EXPECT_LT(tornAfter, 3.0f);

    // Torn: the hand freezes, the wrist comes loose, the joints are still as they were.
    Platform::Rigidbody& body = Must(handObject.GetComponent<Platform::Rigidbody>());
    EXPECT_TRUE(hand.Separated());
    EXPECT_TRUE(body.isKinematic());
    EXPECT_FALSE(Must(wrist).isKinematic());
    EXPECT_NE(handObject.GetComponent<Platform::SpringJoint>(), nullptr);
    EXPECT_NE(hand.fixedJoint.Get(), nullptr);
    const glm::vec3 frozen = handObject.transform().Position();
    // Kept to show later that the system no longer writes the force: a pull the other way must
    // leave this value unchanged.
    const glm::vec3 lastForce = hand.Force();
    Frames(3);
    EXPECT_LT(glm::distance(handObject.transform().Position(), frozen), 1e-4f);
    EXPECT_EQ(PlayedCount("detach"), 1);
    EXPECT_EQ(PlayedCount("scream"), 1);

    // "SetPhysics" after 0.1 s: a loose two-part limb under gravity.
    Seconds(0.12f);
    // The spring and the fixed joint give way to one character joint between hand and wrist, so
    // the two parts fall together, tied to nothing else.
    EXPECT_EQ(handObject.GetComponent<Platform::SpringJoint>(), nullptr);
    const auto* joint = handObject.GetComponent<Platform::CharacterJoint>();
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->connectedBody(), wrist.Get());
    EXPECT_EQ(hand.fixedJoint.Get(), nullptr);
    for (Platform::Rigidbody* part : {&body, wrist.Get()}) {
        EXPECT_FALSE(Must(part).isKinematic());
        EXPECT_FLOAT_EQ(part->mass(), 1.0f);
        EXPECT_FLOAT_EQ(part->drag(), 0.0f);
        EXPECT_TRUE(part->useGravity());
        EXPECT_FALSE(Must(part->gameObject().GetComponent<Platform::CapsuleCollider>()).isTrigger());
    }
    // Grabbing and pulling now do nothing: the system is idle.
    Pointer(false, OnBoard(2.2f, 0.0f));
    // The release needs a frame of its own, so that the next grab is a new press and not the old
    // one carried on.
    Frames();
    GrabOldHand();
    Pointer(true, OnBoard(-2.0f, 1.0f));
    Frames(2);
    EXPECT_EQ(hand.Force(), lastForce);
    Pointer(false, OnBoard(-2.0f, 1.0f));
    Frames();

    // "HideHand": from 0.25 s it slides along its own left for a second, then the whole assembly goes.
    Seconds(1.0f);
    EXPECT_TRUE(root.IsAlive()) << "still sliding 1.2 s after the tear";
    Seconds(0.25f);
    EXPECT_FALSE(root.IsAlive()) << "gone once the slide is over";
    // Still one event after the later grab, the slide and the removal: a tear is reported once.
    EXPECT_EQ(Count<DetachedEvent>(), 1u);
}

}  // namespace
}  // namespace LimbTest
