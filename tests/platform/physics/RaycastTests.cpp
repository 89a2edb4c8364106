// Ray casts: the nearest collider wins; disabled colliders, inactive objects and
// ignoreRaycast colliders are passed through; triggers are hit unless asked not to.

#include "tests/platform/physics/PhysicsFixture.h"

namespace PhysicsTest {
namespace {

// Three unit boxes on the +Z axis at z = 2, 4 and 6; the middle one is a trigger.
class PhysicsRays : public PhysicsFixture {
protected:
    // With a half size of 0.5 the near faces lie at z = 1.5, 3.5 and 5.5, the distances the tests
    // expect. The boxes get no Rigidbody, so a hit on one reports a null body. There is no step
    // here: each test decides whether one comes before its first cast.
    void SetUp() override {
        for (int i = 0; i < 3; ++i) {
            GameObject& object = Object("box" + std::to_string(i), {0.0f, 0.0f, 2.0f + 2.0f * static_cast<float>(i)});
            boxes[i] = &AddBox(object, glm::vec3(1.0f), i == 1);
        }
    }
    // The ray is the same on every call, so two calls with the same length and trigger rule are
    // equal casts. The tests on shared results depend on that.
    bool Cast(RaycastHit& hit, float maxDistance = 100.0f, TriggerQuery triggers = TriggerQuery::Hit) {
        return world.Raycast(RayFrom({0.0f, 0.0f, 0.0f}, {0, 0, 1}), maxDistance, hit, triggers);
    }
    // Borrowed pointers to components of the scene's objects; the index is also what the case
    // tables use as the expected result.
    BoxCollider* boxes[3] = {};
};

struct RayCase {
    const char* name;
    std::function<void(BoxCollider* boxes[3])> arrange;
    float maxDistance;
    TriggerQuery triggers;
    int expected;  // index of the box hit, -1 for none
};

class PhysicsRayPicks : public PhysicsRays, public ::testing::WithParamInterface<RayCase> {};

// Each case changes the boxes after the one step and then casts at once, so the cast itself must
// take in the change.
TEST_P(PhysicsRayPicks, NearestEligibleColliderWithinReach) {
    const RayCase& c = GetParam();
    Steps(1);  // the world exists; changes below must show without another step
    c.arrange(boxes);
    RaycastHit hit;
    const bool found = Cast(hit, c.maxDistance, c.triggers);
    if (c.expected < 0) {
        EXPECT_FALSE(found);
        EXPECT_EQ(hit.collider, nullptr) << "a miss leaves the hit untouched";
        return;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(hit.collider, boxes[c.expected]);
    // The near face of the expected box: index 2 gives 1.5 + 4 = 5.5.
    const float face = 1.5f + 2.0f * static_cast<float>(c.expected);
    EXPECT_NEAR(hit.distance, face, 1e-3f);
    EXPECT_NEAR(hit.point.z, face, 1e-3f);
    // The normal points back along the ray, toward the origin.
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    // Without a body, the transform reported is that of the collider's own object.
    EXPECT_EQ(hit.transform, &boxes[c.expected]->transform());
    EXPECT_EQ(hit.rigidbody, nullptr);
}

// TooShort ends at 1.4, just before the first face at 1.5. IgnoresTriggersOnRequest switches box 0
// off so that the trigger is next in line; passing it as well leads to box 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsRayPicks,
    ::testing::Values(RayCase{"Nearest", [](BoxCollider**) {}, 100.0f, TriggerQuery::Hit, 0},
                      RayCase{"TooShort", [](BoxCollider**) {}, 1.4f, TriggerQuery::Hit, -1},
                      RayCase{"PassesDisabled", [](BoxCollider** b) { b[0]->SetEnabled(false); }, 100.0f,
                              TriggerQuery::Hit, 1},
                      RayCase{"PassesInactive", [](BoxCollider** b) { b[0]->gameObject().SetActive(false); }, 100.0f,
                              TriggerQuery::Hit, 1},
                      RayCase{"PassesInactiveParent",
                              [](BoxCollider** b) {
                                  GameObject& parent = GameObject::Create("parent");
                                  b[0]->transform().SetParent(&parent.transform());
                                  // Only the parent is switched off. The box keeps its own active
                                  // flag and must be passed because of what is above it.
                                  parent.SetActive(false);
                              },
                              100.0f, TriggerQuery::Hit, 1},
                      RayCase{"IgnoresTriggersOnRequest", [](BoxCollider** b) { b[0]->SetEnabled(false); }, 100.0f,
                              TriggerQuery::Ignore, 2},
                      RayCase{"PassesIgnoreRaycast",
                              [](BoxCollider** b) {
                                  b[0]->SetIgnoreRaycast(true);
                                  // The trigger needs the flag too: this case asks for trigger
                                  // hits, so box 1 would otherwise stop the ray.
                                  b[1]->SetIgnoreRaycast(true);
                              },
                              100.0f, TriggerQuery::Hit, 2},
                      RayCase{"NothingLeft",
                              [](BoxCollider** b) {
                                  for (int i = 0; i < 3; ++i) b[i]->SetEnabled(false);
                              },
                              100.0f, TriggerQuery::Hit, -1}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(PhysicsRays, MovedColliderIsHitWhereItIsNow) {
    Steps(1);
    // The last box becomes the nearest: its centre at z = 1 puts the near face at 0.5. No step
    // follows, so the cast must find the new pose itself.
    boxes[2]->transform().SetPosition({0.0f, 0.0f, 1.0f});
    RaycastHit hit;
    ASSERT_TRUE(Cast(hit));
    EXPECT_EQ(hit.collider, boxes[2]);
    EXPECT_NEAR(hit.distance, 0.5f, 1e-3f);
}

// No step runs at all, not even before the first cast. Each cast must bring the world up to date,
// and switching the box back on must not bring up a stale answer. Three separate hits keep the
// results apart until the end.
TEST_F(PhysicsRays, ColliderSwitchedOffAndOnBetweenTwoCastsInOneFrame) {
    RaycastHit first, second, third;
    ASSERT_TRUE(Cast(first));
    boxes[0]->SetEnabled(false);
    ASSERT_TRUE(Cast(second));
    boxes[0]->SetEnabled(true);
    ASSERT_TRUE(Cast(third));
    EXPECT_EQ(first.collider, boxes[0]);
    EXPECT_EQ(second.collider, boxes[1]);
    EXPECT_EQ(third.collider, boxes[0]);
}

// Equal casts in one frame share one ray test; whatever changed between two of them
// shows in the second.
struct RecastCase {
    const char* name;
    std::function<void(BoxCollider* boxes[3], GameObject& rig)> change;
    // Index of the box the second cast hits. There is no value for a miss, as the test requires
    // both casts to hit.
    int expected;
    float distance;
};

class PhysicsRayRecasts : public PhysicsRays, public ::testing::WithParamInterface<RecastCase> {};

TEST_P(PhysicsRayRecasts, ChangeBetweenTwoEqualCastsShowsInTheSecond) {
    const RecastCase& c = GetParam();
    // The rig sits at the origin, so hanging box 2 under it leaves the box where it was.
    GameObject& rig = Object("rig", {0.0f, 0.0f, 0.0f});
    boxes[2]->transform().SetParent(&rig.transform());
    Steps(1);
    RaycastHit first, second;
    ASSERT_TRUE(Cast(first));
    ASSERT_EQ(first.collider, boxes[0]);
    // The first cast has left a result that an equal cast could reuse; this change has to make it
    // invalid.
    c.change(boxes, rig);
    ASSERT_TRUE(Cast(second));
    EXPECT_EQ(second.collider, boxes[c.expected]);
    EXPECT_NEAR(second.distance, c.distance, 1e-2f);  // convex casts stop within a small margin
}

// The distances follow from the near faces. Shrunk leaves a half size of 0.05 around z = 2, so
// 1.95; ParentMovedInFront takes box 2 from z = 6 to 1, so 0.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsRayRecasts,
    ::testing::Values(
        RecastCase{"Unchanged", [](BoxCollider**, GameObject&) {}, 0, 1.5f},
        RecastCase{"MovedAway",
                   [](BoxCollider** b, GameObject&) {
                       b[0]->transform().SetPosition({0, 5, 2});
                   },
                   1, 3.5f},
        RecastCase{"ParentMovedInFront",
                   [](BoxCollider**, GameObject& rig) {
                       // The box's own local pose does not change here. The cast must notice that
                       // a parent has moved it.
                       rig.transform().SetPosition({0, 0, -5});
                   },
                   2, 0.5f},
        RecastCase{"Shrunk", [](BoxCollider** b, GameObject&) { b[0]->transform().SetLocalScale(glm::vec3(0.1f)); }, 0,
                   1.95f},
        RecastCase{"IgnoresRaysNow", [](BoxCollider** b, GameObject&) { b[0]->SetIgnoreRaycast(true); }, 1, 3.5f},
        RecastCase{"Deactivated", [](BoxCollider** b, GameObject&) { b[0]->gameObject().SetActive(false); }, 1, 3.5f}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(PhysicsRays, EqualCastsAgainstAnUnchangedWorldRunOneRayTest) {
    Steps(1);
    RaycastHit hit;
    // The count is compared with this starting value, so ray tests made earlier don't matter.
    const int before = world.RayTestCount();
    for (int i = 0; i < 26; ++i) {  // the picker: one cast per spare
        ASSERT_TRUE(Cast(hit));
        EXPECT_EQ(hit.collider, boxes[0]);
    }
    EXPECT_EQ(world.RayTestCount(), before + 1);
    // Another length or another rule for triggers is another cast.
    EXPECT_FALSE(Cast(hit, 1.4f));
    ASSERT_TRUE(Cast(hit, 100.0f, TriggerQuery::Ignore));
    // Two more tests, one for the short cast that misses and one for the cast that ignores
    // triggers.
    EXPECT_EQ(world.RayTestCount(), before + 3);
    // The first cast again, after two different ones. It must still cost nothing, so keeping only
    // the latest result would not be enough.
    ASSERT_TRUE(Cast(hit));
    EXPECT_EQ(world.RayTestCount(), before + 3);
    // A step moves the world on.
    Steps(1);
    ASSERT_TRUE(Cast(hit));
    EXPECT_EQ(hit.collider, boxes[0]);
    // A step costs a new ray test even though nothing in this world moved.
    EXPECT_EQ(world.RayTestCount(), before + 4);
}

TEST_F(PhysicsRays, BodyCarriedIntoTheRayByAStepIsHitThere) {
    GameObject& ball = Object("ball", {0.0f, 3.0f, 1.0f});
    ball.AddComponent<SphereCollider>().SetRadius(0.2f);
    // The ball falls at a steady 2 units per second, or 0.04 per step. It starts at y = 3 with
    // radius 0.2, so it touches the ray after about 2.8 / 0.04 = 70 steps.
    AddBody(ball, false, false).SetVelocity({0.0f, -2.0f, 0.0f});
    RaycastHit hit;
    ASSERT_TRUE(Cast(hit));
    ASSERT_EQ(hit.collider, boxes[0]);
    int steps = 0;
    // The limit of 100 ends the loop if the ball is not hit; the check below then fails instead of
    // the test hanging.
    while (hit.collider == boxes[0] && steps++ < 100) {
        Steps(1);
        ASSERT_TRUE(Cast(hit));
    }
    EXPECT_EQ(hit.transform, &ball.transform());
}

TEST_F(PhysicsRays, ShapesAndScaleSetWhereTheSurfaceIs) {
    GameObject& ball = Object("ball", {0.0f, 10.0f, 0.0f});
    ball.transform().SetLocalScale({1.0f, 3.0f, 1.0f});
    ball.AddComponent<SphereCollider>().SetRadius(0.5f);  // radius follows the largest axis
    GameObject& pill = Object("pill", {5.0f, 10.0f, 0.0f});
    auto& capsule = pill.AddComponent<CapsuleCollider>();
    capsule.SetHeight(3.0f);
    capsule.SetCenter({0.0f, 1.0f, 0.0f});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(RayFrom({0.0f, 20.0f, 0.0f}, {0, -1, 0}), 20.0f, hit));
    // The largest scale is 3, so the radius is 1.5 and the top of the ball is at 10 + 1.5.
    EXPECT_NEAR(hit.point.y, 11.5f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast(RayFrom({5.0f, 20.0f, 0.0f}, {0, -1, 0}), 20.0f, hit));
    EXPECT_NEAR(hit.point.y, 12.5f, 1e-3f);  // centre 11 plus half the height
    EXPECT_EQ(hit.collider, &capsule);
    const Bounds bounds = capsule.bounds();
    EXPECT_NEAR(bounds.max().y, 12.5f, 1e-4f);
    // Radius and direction are left at their defaults. The side at 5 - 0.5 shows a radius of 0.5
    // and an upright capsule.
    EXPECT_NEAR(bounds.min().x, 4.5f, 1e-4f);
}

// Uses a bare Runtime because the fixture adds the physics module as it is built, which would
// leave no time without a world.
TEST(PhysicsWithoutWorld, NothingIsHitUntilTheModuleIsAddedThenPlayingCollidersJoin) {
    Runtime runtime;
    GameObject& wall = GameObject::Create("wall");
    wall.transform().SetPosition({0.0f, 0.0f, 3.0f});
    wall.AddComponent<BoxCollider>();
    RaycastHit hit;
    EXPECT_EQ(Physics::World(), nullptr);
    EXPECT_FALSE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, 10.0f, hit));
    // The wall is older than the module. The next cast, with no step between, shows that existing
    // colliders are taken in when the world is added.
    runtime.AddModule<PhysicsWorld>();
    ASSERT_TRUE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, 10.0f, hit));
    EXPECT_EQ(hit.transform, &wall.transform());
}

}  // namespace
}  // namespace PhysicsTest
