// Joints: springs pull back, fixed joints hold until destroyed or broken, connected
// bodies set at run time, character joints keep their anchor.

#include <cmath>

#include "tests/platform/physics/PhysicsFixture.h"

namespace PhysicsTest {
namespace {

// Ties a body to the world or to another body, disturbs one side and checks where the body hangs,
// settles or falls. A joint without a connected body holds on to the world at the place it had
// when it connected. The order is therefore to place the object, add and set up the joint, step
// once, and only then move things. Tests in which a joint is destroyed or breaks use Frames, as
// the removal happens at the end of a frame; the others need only Steps.
class PhysicsJoints : public PhysicsFixture {};

// A negative settles is a marker, not a position. In BackWithinMax the body starts 2 away with a
// slack of 1; once pulled back inside, it may stop anywhere up to 1 from the anchor, so just the
// range is checked.
struct SpringCase {
    const char* name;
    float maxDistance;
    float stretch;  // how far the body is pulled from where the joint connected
    float settles;  // where it ends up; negative: anywhere within maxDistance
};

class PhysicsSprings : public PhysicsFixture, public ::testing::WithParamInterface<SpringCase> {};

TEST_P(PhysicsSprings, StretchedSpringPullsBackToItsSlackRange) {
    const SpringCase& c = GetParam();
    GameObject& hand = Object("hand", {0.0f, 5.0f, 0.0f});
    AddBox(hand, glm::vec3(0.3f));
    // With gravity off the spring is the only force, and since it pulls along X, the height must
    // stay at 5.
    Rigidbody& body = AddBody(hand, false, false);
    auto& spring = hand.AddComponent<SpringJoint>();  // to the world, at the hand's centre
    spring.SetSpring(200.0f);
    spring.SetDamper(10.0f);
    spring.SetMaxDistance(c.maxDistance);
    // The joint has to connect while the hand is still at its first place. Moved before this step,
    // the hand would take its anchor at the stretched place and the spring would have nothing to
    // pull back.
    Steps(1);
    EXPECT_EQ(world.JointCount(), 1);
    EXPECT_EQ(spring.connectedAnchor(), glm::vec3(0.0f, 5.0f, 0.0f)) << "world anchor taken on connecting";

    hand.transform().SetPosition({c.stretch, 5.0f, 0.0f});
    Steps(1);
    // A stretch of 0.8 within a slack of 1.0 must give no force at all, hence the exact zero in
    // the other branch. A stretch of 2 must show a pull after a single step.
    if (c.stretch > c.maxDistance) {
        EXPECT_LT(body.velocity().x, -0.1f) << "pulled back at once";
    } else {
        EXPECT_EQ(body.velocity().x, 0.0f) << "slack inside the range";
    }
    Steps(300);
    const float x = hand.transform().Position().x;
    if (c.settles >= 0.0f) {
        EXPECT_NEAR(x, c.settles, 0.02f);
    } else {
        EXPECT_LE(std::abs(x), c.maxDistance + 0.02f) << "back within the slack range";
    }
    EXPECT_NEAR(hand.transform().Position().y, 5.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Ranges, PhysicsSprings,
                         ::testing::Values(SpringCase{"PullsTogether", 0.0f, 2.0f, 0.0f},
                                           SpringCase{"SlackWithinMax", 1.0f, 0.8f, 0.8f},
                                           SpringCase{"BackWithinMax", 1.0f, 2.0f, -1.0f}),
                         [](const auto& param) { return std::string(param.param.name); });

// The spring is at rest where the hand starts, at y = 4. Weight over stiffness for a mass of 1 is
// 9.81 / 100 = 0.098, so the hand hangs at about 3.902.
TEST_F(PhysicsJoints, HangingSpringSagsByWeightOverStiffness) {
    GameObject& anchor = Object("shoulder", {0.0f, 5.0f, 0.0f});
    Rigidbody& shoulder = AddBody(anchor, true);
    GameObject& hand = Object("hand", {0.0f, 4.0f, 0.0f});
    AddBox(hand, glm::vec3(0.3f));
    AddBody(hand);
    auto& spring = hand.AddComponent<SpringJoint>();
    // Set before the first step, so the joint connects to the shoulder from the start and not to a
    // point in the world.
    spring.SetConnectedBody(&shoulder);
    spring.SetSpring(100.0f);
    spring.SetDamper(5.0f);
    Steps(300);
    EXPECT_NEAR(hand.transform().Position().y, 4.0f - 9.81f / 100.0f, 0.01f);
    // The shoulder moves; the hand follows (swinging sideways: the damper works along the spring).
    anchor.transform().SetPosition({2.0f, 5.0f, 0.0f});
    Steps(300);
    EXPECT_NEAR(hand.transform().Position().x, 2.0f, 0.1f);
}

TEST_F(PhysicsJoints, DestroyedFixedJointFreesTheBodyToFall) {
    GameObject& hand = Object("hand", {0.0f, 5.0f, 0.0f});
    AddBox(hand);
    AddBody(hand);
    auto& joint = hand.AddComponent<FixedJoint>();
    Frames(50);
    EXPECT_NEAR(hand.transform().Position().y, 5.0f, 0.01f) << "held by the world";
    GameObject::Destroy(joint);
    // Flushes the destroyed joint. The height is read after this, so the fall is measured from the
    // moment the body is free.
    Frames(1);
    EXPECT_EQ(world.JointCount(), 0);
    const float freed = hand.transform().Position().y;
    // Half a second of free fall is about 1.2 units, just past the one unit asked for below.
    Frames(25);
    EXPECT_LT(hand.transform().Position().y, freed - 1.0f);
}

TEST_F(PhysicsJoints, ConnectedBodySetAfterInstantiationHoldsThePartToIt) {
    Scene& templates = runtime.Scenes().TemplateScene();
    GameObject& prefab = GameObject::Create("oldHand", &templates);
    prefab.AddComponent<BoxCollider>();
    prefab.AddComponent<Rigidbody>();
    prefab.AddComponent<FixedJoint>();
    GameObject& bone = Object("bone", {0.0f, 3.0f, 0.0f});
    Rigidbody& boneBody = AddBody(bone, true);

    // The copy starts one unit beside the bone, and the joint gets its connected body before the
    // first step. That offset is what it must keep, so x stays 1 while z follows the bone.
    GameObject& hand = GameObject::Instantiate(prefab, glm::vec3(1.0f, 3.0f, 0.0f), glm::quat(1, 0, 0, 0));
    hand.GetComponent<FixedJoint>()->SetConnectedBody(&boneBody);
    Steps(20);
    EXPECT_NEAR(hand.transform().Position().y, 3.0f, 0.01f);
    // Fifty moves of 0.02 carry the bone one unit along Z at a steady pace, with a step after each
    // so that the joint can follow.
    for (int i = 0; i < 50; ++i) {
        bone.transform().Translate({0.0f, 0.0f, 0.02f});
        Steps(1);
    }
    Steps(50);
    EXPECT_NEAR(hand.transform().Position().z, 1.0f, 0.02f) << "carried along by the bone";
    EXPECT_NEAR(hand.transform().Position().x, 1.0f, 0.02f);

    // Reconnected to nothing: held by the world where it is now.
    hand.GetComponent<FixedJoint>()->SetConnectedBody(nullptr);
    // The bone goes on to z = 2. A hand still tied to it would follow, while one held by the world
    // stays at z = 1.
    bone.transform().Translate({0.0f, 0.0f, 1.0f});
    Steps(50);
    EXPECT_NEAR(hand.transform().Position().z, 1.0f, 0.02f);
    EXPECT_NEAR(hand.transform().Position().y, 3.0f, 0.02f);
}

TEST_F(PhysicsJoints, JointPastItsBreakForceBreaksAndIsDestroyed) {
    GameObject& hand = Object("hand", {0.0f, 5.0f, 0.0f});
    AddBox(hand);
    Rigidbody& body = AddBody(hand);
    body.SetMass(10.0f);
    auto& joint = hand.AddComponent<FixedJoint>();
    joint.SetBreakForce(50.0f);  // the body weighs 98
    // The joint is about to be destroyed, after which the plain reference must not be used. The
    // Ref gives null instead, which is what the test checks.
    const Ref<FixedJoint> ref(joint);
    Frames(2);
    EXPECT_EQ(ref.Get(), nullptr) << "destroyed at the end of the frame it broke in";
    EXPECT_EQ(world.JointCount(), 0);
    // About 1.2 units of fall from y = 5, which brings the body below 4 unless something still
    // holds it.
    Frames(25);
    EXPECT_LT(hand.transform().Position().y, 4.0f);
}

TEST_F(PhysicsJoints, CharacterJointKeepsTheBodyOnItsAnchor) {
    GameObject& hand = Object("hand", {1.0f, 5.0f, 0.0f});
    AddBox(hand, glm::vec3(0.2f));
    AddBody(hand);
    auto& joint = hand.AddComponent<CharacterJoint>();
    // From the hand at (1, 5, 0) this puts the anchor at (0, 5, 0), the point the distance below
    // is measured from.
    joint.SetAnchor({-1.0f, 0.0f, 0.0f});  // the wrist, one unit to the left
    // Both limits are wide, so they don't stop the swing before the hand has dropped.
    joint.SetSwing1Limit(150.0f);
    joint.SetSwing2Limit(150.0f);
    float lowest = 5.0f;
    for (int i = 0; i < 100; ++i) {
        Steps(1);
        // Checked in every step, because the joint is strained most in mid swing and a check at
        // the end alone would miss it.
        const glm::vec3 p = hand.transform().Position();
        // Bullet's joints stretch a little under a fast swing at 50 steps per second.
        EXPECT_NEAR(glm::length(p - glm::vec3(0.0f, 5.0f, 0.0f)), 1.0f, 0.15f) << "step " << i;
        lowest = std::min(lowest, p.y);
    }
    EXPECT_LT(lowest, 4.5f) << "it swings down";
}

}  // namespace
}  // namespace PhysicsTest
