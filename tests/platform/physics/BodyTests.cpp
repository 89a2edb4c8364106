// Rigid bodies: falling and resting, drag, forces, kinematic bodies, teleports, and
// which colliders make up a body.

#include <cmath>
#include <vector>

#include "tests/platform/physics/PhysicsFixture.h"

namespace PhysicsTest {
namespace {

// Steps a physics world and compares the positions, velocities and counts that come out with
// figures worked out by hand. Objects come from the fixture's helpers; Steps or Frames then moves
// time on, and the results are read back from the transforms, the bodies or a ray. The figures
// take a step as 0.02 s, so 50 steps are one second. Destroyed objects go at the end of a frame,
// so a test that reuses its world runs Frames before it builds or measures again.
class PhysicsBodies : public PhysicsFixture {};

// The scale acts on the collider too, so restHeight is half the scaled extent: a unit box at scale
// 2 rests at 1.0. GoogleTest builds the test's name from the name field, so it must be unique in
// the suite and free of spaces and punctuation.
struct RestCase {
    const char* name;
    ColliderShape shape;
    float scale;
    float restHeight;  // of the object's origin above the floor's top
};

class PhysicsResting : public PhysicsFixture, public ::testing::WithParamInterface<RestCase> {};

TEST_P(PhysicsResting, DroppedBodyLandsOnTheFloorAndComesToRest) {
    const RestCase& c = GetParam();
    Floor();
    GameObject& dropped = Object("dropped", {0.3f, 3.0f, -0.2f});
    dropped.transform().SetLocalScale(glm::vec3(c.scale));
    switch (c.shape) {
        case ColliderShape::Box: AddBox(dropped); break;
        case ColliderShape::Sphere: dropped.AddComponent<SphereCollider>().SetRadius(0.5f); break;
        case ColliderShape::Capsule: {
            auto& capsule = dropped.AddComponent<CapsuleCollider>();
            capsule.SetRadius(0.5f);
            // Standing up, this capsule would rest at 1.0, half its height. On its side it rests
            // at its radius, 0.5, so the expected height also proves the direction.
            capsule.SetHeight(2.0f);
            capsule.SetDirection(0);  // lying along X
            break;
        }
    }
    Rigidbody& body = AddBody(dropped);

    // 0.2 s of free fall gives a speed near 1.96, well past the limit of 1 below.
    Steps(10);
    EXPECT_LT(dropped.transform().Position().y, 3.0f) << "falling";
    EXPECT_LT(body.velocity().y, -1.0f);

    // Six seconds in all. The longest fall, 2.5 units, takes about 0.7 s; the rest is time to
    // settle.
    Steps(290);
    const glm::vec3 position = dropped.transform().Position();
    EXPECT_NEAR(position.y, c.restHeight, 0.03f);
    // The start is off centre in X and Z, so these two lines show that the body neither rolled nor
    // slid away after landing.
    EXPECT_NEAR(position.x, 0.3f, 0.05f);
    EXPECT_NEAR(position.z, -0.2f, 0.05f);
    EXPECT_LT(glm::length(body.velocity()), 0.02f);
    EXPECT_LT(glm::length(body.angularVelocity()), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Shapes, PhysicsResting,
                         ::testing::Values(RestCase{"Box", ColliderShape::Box, 1.0f, 0.5f},
                                           RestCase{"ScaledBox", ColliderShape::Box, 2.0f, 1.0f},
                                           RestCase{"Sphere", ColliderShape::Sphere, 1.0f, 0.5f},
                                           RestCase{"LyingCapsule", ColliderShape::Capsule, 1.0f, 0.5f}),
                         [](const auto& param) { return std::string(param.param.name); });

// The world keeps a pool for a few hundred touching pairs; more than that must
// still collide (the rest take heap memory).
TEST_F(PhysicsBodies, MoreRestingPairsThanThePoolHoldsAllLand) {
    Floor();
    constexpr int Side = 30;  // 900 boxes, each touching the floor alone
    std::vector<GameObject*> boxes;
    for (int i = 0; i < Side * Side; ++i) {
        // Boxes of 0.5 at a spacing of 0.6 leave gaps of 0.1, so no box touches its neighbour. The
        // centres run from -8.7 to -8.7 + 0.6 * 29 = 8.7, inside the floor's half width of 10.
        GameObject& box = Object(
            "box", {-8.7f + 0.6f * static_cast<float>(i % Side), 0.4f, -8.7f + 0.6f * static_cast<float>(i / Side)});
        AddBox(box, glm::vec3(0.5f));
        AddBody(box);
        boxes.push_back(&box);
    }
    // The boxes start 0.15 above their rest height of 0.25 and land within 0.2 s. In the 1.2 s
    // given here, a box without a contact would be far below the floor and not be counted.
    Steps(60);
    int landed = 0;
    // Counting first gives one failure with a number in it instead of up to 900 separate ones.
    for (GameObject* box : boxes)
        if (std::abs(box->transform().Position().y - 0.25f) < 0.03f) ++landed;
    EXPECT_EQ(landed, Side * Side);
}

// Each step divides the velocity by 1 + drag * 0.02. With drag 5 that is 10 / 1.1 = 9.09 after one
// step and 10 / 1.1^50 = 0.085 after fifty. Smooth exponential decay would give 0.067, which the
// tolerance of 0.01 tells apart.
TEST_F(PhysicsBodies, DragDampsVelocityByOneOverOnePlusDragTimesStep) {
    for (float drag : {0.0f, 1.0f, 5.0f}) {
        GameObject& object = Object("drifter", {0.0f, 100.0f * drag, 0.0f});
        AddBox(object);
        // Without gravity or a floor, drag is the only thing that can change the velocity.
        Rigidbody& body = AddBody(object, false, false);
        body.SetDrag(drag);
        body.SetVelocity({10.0f, 0.0f, 0.0f});
        Steps(1);
        EXPECT_NEAR(body.velocity().x, 10.0f / (1.0f + drag * 0.02f), 1e-3f) << "drag " << drag;
        Steps(49);
        EXPECT_NEAR(body.velocity().x, 10.0f * std::pow(1.0f + drag * 0.02f, -50.0f), 1e-2f) << "drag " << drag;
        GameObject::Destroy(object);
        // Flushes the destroyed object, so the next drag value starts in an empty world.
        Frames(1);
    }
}

// Mass 2 and a step of 0.02 keep the four modes apart: 0.1 with mass and time, 0.2 with time
// alone, 5 with mass alone and 10 with neither.
struct ForceCase {
    const char* name;
    ForceMode mode;
    float expectedSpeed;  // after one step, for 10 units on a body of mass 2
};

class PhysicsForces : public PhysicsFixture, public ::testing::WithParamInterface<ForceCase> {};

// The speed is read after two steps in a row. A force that was not cleared after its step would
// show 0.2 instead of 0.1 at the second reading.
TEST_P(PhysicsForces, ModeDecidesHowMuchOneCallChangesTheVelocity) {
    GameObject& object = Object("pushed", {0.0f, 10.0f, 0.0f});
    AddBox(object);
    Rigidbody& body = AddBody(object, false, false);
    body.SetMass(2.0f);
    Steps(1);
    body.AddForce({10.0f, 0.0f, 0.0f}, GetParam().mode);
    Steps(1);
    EXPECT_NEAR(body.velocity().x, GetParam().expectedSpeed, 1e-4f);
    Steps(1);  // a force acts for one step only; impulses leave the speed as it is
    EXPECT_NEAR(body.velocity().x, GetParam().expectedSpeed, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Modes, PhysicsForces,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, 10.0f / 2.0f * 0.02f},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, 10.0f * 0.02f},
                                           ForceCase{"Impulse", ForceMode::Impulse, 10.0f / 2.0f},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange, 10.0f}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(PhysicsBodies, ForceAddedEveryStepActsAsAContinuousForce) {
    GameObject& object = Object("pulled", {0.0f, 10.0f, 0.0f});
    AddBox(object);
    Rigidbody& body = AddBody(object, false, false);
    for (int i = 0; i < 50; ++i) {
        // One call lasts for one step and adds 3 * 0.02 = 0.06, so it has to be repeated; fifty of
        // them make 3.
        body.AddForce({0.0f, 0.0f, 3.0f});
        Steps(1);
    }
    EXPECT_NEAR(body.velocity().z, 3.0f * 1.0f, 1e-3f);  // a = 3 for one second
}

TEST_F(PhysicsBodies, KinematicBodyFollowsItsTransformAndPushesDynamicBodies) {
    Floor();
    GameObject& pusher = Object("pusher", {-3.0f, 0.5f, 0.0f});
    AddBox(pusher);
    Rigidbody& kinematic = AddBody(pusher, true);
    GameObject& crate = Object("crate", {0.0f, 0.5f, 0.0f});
    AddBox(crate);
    AddBody(crate);
    Steps(20);
    EXPECT_NEAR(pusher.transform().Position().y, 0.5f, 1e-6f) << "gravity leaves a kinematic body alone";

    for (int i = 0; i < 100; ++i) {
        pusher.transform().Translate({0.05f, 0.0f, 0.0f});
        // Stepping after each small move matters, because the velocity is the pose change over one
        // step: 0.05 / 0.02 = 2.5. A single move of 5 units would put the pusher beyond the crate
        // without touching it.
        Steps(1);
    }
    EXPECT_NEAR(pusher.transform().Position().x, 2.0f, 1e-4f) << "nothing moves a kinematic body";
    EXPECT_GT(crate.transform().Position().x, 2.0f + 0.9f) << "the crate was pushed ahead";
    EXPECT_NEAR(kinematic.velocity().x, 0.05f / 0.02f, 0.01f) << "velocity from the pose change";

    RaycastHit hit;
    // Looks straight down at the pusher's final place, so queries must have followed the kinematic
    // body as well.
    ASSERT_TRUE(Physics::Raycast(RayFrom({2.0f, 5.0f, 0.0f}, {0, -1, 0}), 10.0f, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "pusher");
}

TEST_F(PhysicsBodies, KinematicBodyMadeDynamicFallsFromRest) {
    GameObject& tooth = Object("tooth", {0.0f, 2.0f, 0.0f});
    AddBox(tooth, glm::vec3(0.1f));
    Rigidbody& body = AddBody(tooth, true);
    Steps(25);
    EXPECT_EQ(tooth.transform().Position().y, 2.0f);
    body.SetIsKinematic(false);
    // Read before any step: the switch itself must leave no velocity behind.
    EXPECT_EQ(body.velocity(), glm::vec3(0.0f));
    Steps(25);  // half a second of free fall
    // Bullet updates velocity before position, so 25 steps fall 9.81 * 0.0004 * 325 = 1.275,
    // against 1.226 by the formula. That uses up nearly the whole tolerance of 0.05, so it can't
    // be tightened.
    EXPECT_NEAR(tooth.transform().Position().y, 2.0f - 0.5f * 9.81f * 0.25f, 0.05f);
}

TEST_F(PhysicsBodies, MovingADynamicBodysTransformTeleportsItAndKeepsItsVelocity) {
    GameObject& object = Object("jumper", {0.0f, 0.0f, 0.0f});
    AddBox(object);
    Rigidbody& body = AddBody(object, false, false);
    body.SetVelocity({1.0f, 0.0f, 0.0f});
    Steps(10);
    EXPECT_NEAR(object.transform().Position().x, 0.2f, 1e-4f);
    object.transform().SetPosition({5.0f, 1.0f, 0.0f});
    // The jump must not count as motion. Taken as a pose change over one step, 4.8 units would be
    // a speed of 240; instead the body goes on at 1 and covers another 0.2.
    Steps(10);
    EXPECT_NEAR(object.transform().Position().x, 5.2f, 1e-4f);
    EXPECT_NEAR(object.transform().Position().y, 1.0f, 1e-5f);
    EXPECT_NEAR(body.velocity().x, 1.0f, 1e-5f);
}

TEST_F(PhysicsBodies, FrozenRotationIgnoresSpinAndOffCentreHits) {
    Floor();
    GameObject& object = Object("upright", {0.0f, 1.5f, 0.0f});
    object.transform().SetEulerAngles({0.0f, 0.0f, 30.0f});  // lands on an edge
    AddBox(object);
    Rigidbody& body = AddBody(object);
    body.SetFreezeRotation(true);
    // As a velocity change this would spin a free body whatever its inertia. The landing on an
    // edge is the second source of spin, and both must leave exactly zero.
    body.AddTorque({0.0f, 5.0f, 0.0f}, ForceMode::VelocityChange);
    Steps(100);
    EXPECT_EQ(body.angularVelocity(), glm::vec3(0.0f));
    EXPECT_NEAR(object.transform().EulerAngles().z, 30.0f, 1e-3f);
}

// The second round casts a ray between the floor's move and the next step. The crate must wake in
// either order, even when the query has already taken in the new pose.
TEST_F(PhysicsBodies, BodyAsleepOnAStaticColliderWakesWhenTheColliderMoves) {
    for (bool rayFirst : {false, true}) {
        GameObject& floor = Floor();
        GameObject& crate = Object("crate", {0.0f, 0.5f, 0.0f});
        AddBox(crate);
        Rigidbody& body = AddBody(crate);
        Steps(200);
        // An assertion that stops the test, since a crate still awake would fall anyway and prove
        // nothing about waking.
        ASSERT_TRUE(body.IsSleeping());
        floor.transform().Translate({0.0f, -2.0f, 0.0f});
        RaycastHit hit;
        if (rayFirst) {
            EXPECT_TRUE(world.Raycast(RayFrom({0, 5, 0}, {0, -1, 0}), 10.0f, hit));  // sees the move first
        }
        // The floor's top is now at -2. Falling 2 units takes about 0.64 s, or 32 steps, and the
        // crate then rests at -1.5.
        Steps(50);
        EXPECT_NEAR(crate.transform().Position().y, -1.5f, 0.05f) << (rayFirst ? "ray first" : "step first");
        GameObject::Destroy(floor);
        GameObject::Destroy(crate);
        // Clears the floor and crate of this round; otherwise the next crate would share the world
        // with them.
        Frames(1);
    }
}

TEST_F(PhysicsBodies, TemplateCollidersNeverEnterTheWorld) {
    Scene& templates = runtime.Scenes().TemplateScene();
    GameObject& prefab = GameObject::Create("prefab", &templates);
    AddBox(prefab);
    // This body has gravity on, so the prefab still being at y = 0 at the end shows that it was
    // not simulated.
    AddBody(prefab);
    Steps(1);
    EXPECT_EQ(world.ColliderCount(), 0);
    EXPECT_EQ(world.BodyCount(), 0);
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(RayFrom({0, 5, 0}, {0, -1, 0}), 10.0f, hit));

    // The copy does join the world: the counts go from 0 to 1, and one step is enough to lower it
    // by about 0.004.
    GameObject& copy = GameObject::Instantiate(prefab, glm::vec3(0.0f, 3.0f, 0.0f), glm::quat(1, 0, 0, 0));
    Steps(1);
    EXPECT_EQ(world.ColliderCount(), 1);
    EXPECT_EQ(world.BodyCount(), 1);
    EXPECT_LT(copy.transform().Position().y, 3.0f);
    EXPECT_EQ(prefab.transform().Position().y, 0.0f);
}

TEST_F(PhysicsBodies, CollidersOnChildrenBelongToTheBodyAndReparentingMovesThemIn) {
    GameObject& root = Object("root", {0.0f, 10.0f, 0.0f});
    Rigidbody& body = AddBody(root);
    GameObject& part = Object("part", {0.0f, 10.0f, 2.0f});
    part.transform().SetParent(&root.transform());
    BoxCollider& partBox = AddBox(part);
    GameObject& loose = Object("loose", {0.0f, 10.0f, -2.0f});
    BoxCollider& looseBox = AddBox(loose);
    Steps(1);
    EXPECT_EQ(partBox.attachedRigidbody(), &body);
    EXPECT_EQ(looseBox.attachedRigidbody(), nullptr);

    // The box has already been in the world as a static collider for one step, so the change of
    // parent must move it over to the body.
    loose.transform().SetParent(&root.transform());
    Steps(50);
    EXPECT_EQ(looseBox.attachedRigidbody(), &body);
    const float fallen = root.transform().Position().y;
    EXPECT_LT(fallen, 9.0f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(RayFrom({0.0f, 20.0f, -2.0f}, {0, -1, 0}), 30.0f, hit));
    EXPECT_EQ(hit.collider, &looseBox);
    EXPECT_EQ(hit.rigidbody, &body);
    EXPECT_EQ(hit.transform, &root.transform()) << "a body's hit reports the body's transform";
    EXPECT_NEAR(hit.point.y, loose.transform().Position().y + 0.5f, 1e-3f);

    // Destroying the body leaves its colliders static where they are.
    GameObject::Destroy(body);
    Frames(1);
    EXPECT_EQ(partBox.attachedRigidbody(), nullptr);
    // Read after the frame that removes the body, because that frame's step can still move it.
    // From here on the height must not change at all.
    const float stopped = part.transform().Position().y;
    Frames(20);
    EXPECT_EQ(part.transform().Position().y, stopped);
    ASSERT_TRUE(Physics::Raycast(RayFrom({0.0f, 20.0f, 2.0f}, {0, -1, 0}), 30.0f, hit));
    EXPECT_EQ(hit.collider, &partBox);
    EXPECT_EQ(hit.rigidbody, nullptr);
}

}  // namespace
}  // namespace PhysicsTest
