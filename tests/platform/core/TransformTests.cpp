// Transforms (angles, parenting, points, lookups) and the camera's projections.

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "platform/scene/Camera.h"
#include "tests/platform/core/CoreTestSupport.h"

namespace CoreTest {
namespace {

constexpr float Tolerance = 1e-4f;

// Compares each component on its own, so a failure names the axis that is off.
void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = Tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class Transforms : public CoreFixture {
protected:
    Transform& NewTransform(const char* name) { return GameObject::Create(name).transform(); }
};

// The angles are in degrees, and the three vectors are the world directions expected after the
// turn.
struct AxesCase {
    glm::vec3 euler;
    glm::vec3 forward, right, up;
};

class EulerAxes : public Transforms, public ::testing::WithParamInterface<AxesCase> {};

// Worked by hand: rotate about Z, then X, then Y, each turn by the usual
// right-hand-rule matrix; +90 about Y takes +Z to +X.
TEST_P(EulerAxes, AnglesApplyZThenXThenY) {
    Transform& t = NewTransform("t");
    // The transform has no parent, so world and local angles are the same here.
    t.SetEulerAngles(GetParam().euler);
    ExpectNear(t.Forward(), GetParam().forward);
    ExpectNear(t.Right(), GetParam().right);
    ExpectNear(t.Up(), GetParam().up);
}

// In the last case, right starts as +X: the Z turn takes it to +Y, the X turn to +Z and the Y turn
// back to +X, which gives the expected {1, 0, 0}.
INSTANTIATE_TEST_SUITE_P(Turns, EulerAxes,
                         ::testing::Values(AxesCase{{0, 90, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                                           AxesCase{{90, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                                           AxesCase{{0, 0, 90}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},
                                           // X then Z would give right = +Y; Z then X gives +Z.
                                           AxesCase{{90, 0, 90}, {0, -1, 0}, {0, 0, 1}, {-1, 0, 0}},
                                           AxesCase{{90, 90, 90}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}}));

// The angles handed in, and the equivalent ones that should come back.
struct ReadBackCase {
    glm::vec3 set, read;
};

class EulerReadBack : public Transforms, public ::testing::WithParamInterface<ReadBackCase> {};

TEST_P(EulerReadBack, AnglesReadBackInZeroTo360) {
    Transform& t = NewTransform("t");
    t.SetEulerAngles(GetParam().set);
    const glm::vec3 read = t.EulerAngles();
    ExpectNear(read, GetParam().read, 1e-3f);
    // The comparison above would accept -0.0005 or, for an angle near the top, exactly 360. These
    // bounds hold the range to 0 inclusive and 360 exclusive.
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(read[i], 0.0f);
        EXPECT_LT(read[i], 360.0f);
    }
    // Without a parent the local angles must read back the same way.
    ExpectNear(t.LocalEulerAngles(), GetParam().read, 1e-3f);
}

// Angles outside the range wrap by a full turn: -30 gives 330, -90 gives 270 and 370 gives 10. The
// tiny negative angle is the hard one: adding 360 to -0.00001 rounds to exactly 360 in a float, so
// a single addition is not enough and the result must still become 0.
INSTANTIATE_TEST_SUITE_P(Angles, EulerReadBack,
                         ::testing::Values(ReadBackCase{{0, 90, 0}, {0, 90, 0}},
                                           ReadBackCase{{30, 60, 45}, {30, 60, 45}},
                                           ReadBackCase{{-30, -90, 370}, {330, 270, 10}},
                                           ReadBackCase{{0, 360, 0}, {0, 0, 0}},
                                           ReadBackCase{{0, -0.00001f, 0}, {0, 0, 0}}));

TEST_F(Transforms, SetParentKeepsTheWorldPoseOrTheLocalPose) {
    Transform& parent = NewTransform("parent");
    parent.SetPosition({1, 2, 3});
    parent.SetEulerAngles({0, 90, 0});
    parent.SetLocalScale(glm::vec3(2.0f));

    Transform& kept = NewTransform("kept");
    kept.SetPosition({0, 0, 5});
    kept.SetParent(&parent, true);
    ExpectNear(kept.Position(), {0, 0, 5});
    ExpectNear(kept.Forward(), {0, 0, 1});
    ExpectNear(kept.LossyScale(), glm::vec3(1.0f));
    // The parent doubles everything below it, so a world scale of 1 needs a local scale of 0.5.
    ExpectNear(kept.LocalScale(), glm::vec3(0.5f));
    ExpectNear(kept.LocalPosition(), {-1, -1, -0.5f});  // (-1, -2, 2) turned back by 90 and halved
    // Detaching has to undo the conversion: the local scale goes from 0.5 back to 1 and the
    // position returns to where it was in the world.
    kept.SetParent(nullptr, true);
    ExpectNear(kept.Position(), {0, 0, 5});
    ExpectNear(kept.LocalScale(), glm::vec3(1.0f));

    Transform& moved = NewTransform("moved");
    moved.SetPosition({0, 0, 5});
    moved.SetParent(&parent, false);
    ExpectNear(moved.LocalPosition(), {0, 0, 5});
    // The local {0, 0, 5} is doubled to {0, 0, 10}, turned by 90 about Y to {10, 0, 0}, and moved
    // by the parent's {1, 2, 3} to {11, 2, 3}.
    ExpectNear(moved.Position(), {11, 2, 3});
    ExpectNear(moved.Forward(), {1, 0, 0});

    // No cycles: a parent cannot become its own child's child.
    parent.SetParent(&moved, true);
    // "moved" already hangs below "parent", so the request is ignored and the parent stays a root.
    EXPECT_EQ(parent.Parent(), nullptr);
}

struct LookCase {
    glm::vec3 from, target;
};

class LookAt : public Transforms, public ::testing::WithParamInterface<LookCase> {};

TEST_P(LookAt, ForwardPointsAtTheTargetWithUpKeptUp) {
    // Under a turned, scaled parent, so that world and local differ.
    Transform& parent = NewTransform("parent");
    parent.SetEulerAngles({10, 40, 0});
    parent.SetLocalScale({2, 1, 3});
    Transform& t = NewTransform("t");
    t.SetParent(&parent, false);
    // Set after the parenting and in world space, so the parent's turn and scale do not shift the
    // starting point of the case.
    t.SetPosition(GetParam().from);
    t.LookAt(GetParam().target);
    // Worked out from the two world points alone, independent of the transform.
    const glm::vec3 direction = glm::normalize(GetParam().target - GetParam().from);
    ExpectNear(t.Forward(), direction);
    // Looking almost straight up or down leaves no meaningful upright direction, so the roll
    // checks are skipped. The target {0, 5, 0} gives a y of 1 and takes this path.
    if (std::abs(direction.y) < 0.99f) {
        EXPECT_NEAR(t.Right().y, 0.0f, Tolerance) << "no roll";
        // A level right axis alone would also fit a transform hanging upside down; this rules that
        // out.
        EXPECT_GT(t.Up().y, 0.0f);
    }
    // Checked for the vertical case as well, where the cross product of forward and world up has
    // no length and normalizing it would yield NaN.
    EXPECT_FALSE(std::isnan(t.Up().x));
}

// Besides ordinary directions, the list holds a half turn to face -Z and a target straight
// overhead, where simple formulas tend to break down.
INSTANTIATE_TEST_SUITE_P(Targets, LookAt,
                         ::testing::Values(LookCase{{0, 0, 0}, {10, 0, 0}}, LookCase{{1, 2, 3}, {-4, 5, 6}},
                                           LookCase{{0, 0, 0}, {0, 0, -1}}, LookCase{{0, 0, 0}, {0, 5, 0}}));

TEST_F(Transforms, TransformPointRoundTripsThroughScaledTurnedParents) {
    Transform& root = NewTransform("root");
    root.SetPosition({1, 0, 0});
    root.SetLocalScale({2, 2, 2});
    // Scaled to 2, then moved by 1, which gives 3; adding the position before scaling would give
    // 4.
    ExpectNear(root.TransformPoint({1, 0, 0}), {3, 0, 0});

    root.SetEulerAngles({15, 30, 45});
    root.SetLocalScale({2, 3, 4});
    Transform& child = NewTransform("child");
    child.SetParent(&root, false);
    child.SetLocalPosition({0.5f, -1, 2});
    child.SetLocalEulerAngles({-20, 70, 5});
    child.SetLocalScale({0.5f, 1, 2});
    for (const glm::vec3 p : {glm::vec3(0), glm::vec3(1, 2, 3), glm::vec3(-7, 0.25f, 4)}) {
        const glm::vec3 world = child.TransformPoint(p);
        // The fourth component of 1 makes the translation part of the matrix count. The point
        // function and the matrix must describe the same mapping.
        ExpectNear(world, glm::vec3(child.LocalToWorldMatrix() * glm::vec4(p, 1.0f)), 1e-3f);
        ExpectNear(child.InverseTransformPoint(world), p, 1e-3f);
    }
    // The origin of a transform's own space is its position, whatever its rotation and scale.
    ExpectNear(child.Position(), child.TransformPoint(glm::vec3(0)));
}

// The change count moves with every real change of a pose or a parent, and stays for
// a setter given what the transform already holds: the physics world relies on both.
struct ChangeCase {
    const char* name;
    std::function<void(Transform& t, Transform& other)> act;
    bool counts;
};

class ChangeCounts : public Transforms, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangeCounts, MoveWithRealChangesOnly) {
    Transform& t = NewTransform("t");
    Transform& other = NewTransform("other");
    t.SetLocalPosition({1, 2, 3});
    t.SetLocalEulerAngles({0, 30, 0});
    t.SetLocalScale({2, 2, 2});
    // Gives the transform something below it, so the actions run on a parent and not on a lone
    // object.
    NewTransform("child").SetParent(&t);
    // Taken after the setup, whose own setters move the count too.
    const std::uint64_t before = Transform::ChangeCount();
    GetParam().act(t, other);
    // Asks only whether the count moved, not by how much, since one action may make several
    // changes.
    EXPECT_EQ(Transform::ChangeCount() != before, GetParam().counts);
}

// The first five cases hand back what is already held, including a world position that makes a
// round trip through the getter. The two parent cases use an "other" that was never posed, so the
// new link must count even if the world pose stays the same.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChangeCounts,
    ::testing::Values(ChangeCase{"SamePosition",
                                 [](Transform& moved, Transform&) {
                                     moved.SetLocalPosition({1, 2, 3});
                                 },
                                 false},
                      ChangeCase{"SameWorldPosition",
                                 [](Transform& moved, Transform&) { moved.SetPosition(moved.Position()); }, false},
                      ChangeCase{"SameRotation",
                                 [](Transform& moved, Transform&) { moved.SetLocalRotation(moved.LocalRotation()); },
                                 false},
                      ChangeCase{"SameScale",
                                 [](Transform& moved, Transform&) {
                                     // Matches the scale from the setup; if the value there
                                     // changes, this case no longer tests a repeated one.
                                     moved.SetLocalScale({2, 2, 2});
                                 },
                                 false},
                      ChangeCase{"SameParent", [](Transform& moved, Transform&) { moved.SetParent(nullptr); }, false},
                      ChangeCase{"Position",
                                 [](Transform& moved, Transform&) {
                                     moved.SetLocalPosition({1, 2, 4});
                                 },
                                 true},
                      ChangeCase{"WorldPosition",
                                 [](Transform& moved, Transform&) {
                                     moved.Translate({0, 1, 0});
                                 },
                                 true},
                      ChangeCase{"Rotation",
                                 [](Transform& moved, Transform&) {
                                     // One degree away from the 30 set up before, so even a small
                                     // turn has to count.
                                     moved.SetEulerAngles({0, 31, 0});
                                 },
                                 true},
                      ChangeCase{"LookAt",
                                 [](Transform& moved, Transform&) {
                                     moved.LookAt({5, 0, 0});
                                 },
                                 true},
                      ChangeCase{"Scale",
                                 [](Transform& moved, Transform&) {
                                     // A single changed component is enough.
                                     moved.SetLocalScale({1, 2, 2});
                                 },
                                 true},
                      ChangeCase{"Parent", [](Transform& moved, Transform& other) { moved.SetParent(&other); }, true},
                      ChangeCase{"ParentKeepingTheLocalPose",
                                 [](Transform& moved, Transform& other) { moved.SetParent(&other, false); }, true}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(Transforms, FindWalksPathsOfDirectChildren) {
    Transform& root = NewTransform("root");
    Transform& a = NewTransform("a");
    Transform& b = NewTransform("b");
    Transform& a2 = NewTransform("a2");
    // The order of attachment fixes the child indices: "a" is child 0 and "a2" is child 1, which
    // the last check depends on.
    a.SetParent(&root);
    b.SetParent(&a);
    a2.SetParent(&root);
    EXPECT_EQ(root.Find("a/b"), &b);
    EXPECT_EQ(root.Find("a2"), &a2);
    EXPECT_EQ(root.Find("b"), nullptr) << "not a direct child";
    // The first part of the path exists and the second does not; the walk gives null and not the
    // last object it reached.
    EXPECT_EQ(root.Find("a/c"), nullptr);
    // Goes below the direct children, so it finds by name alone what Find missed two lines up.
    EXPECT_EQ(root.FindDeep("b"), &b);
    EXPECT_EQ(&root.GetChild(1), &a2);
}

class Cameras : public CoreFixture {
protected:
    Camera& MakeCamera() {
        GameObject& object = GameObject::Create("camera");
        // Placed off the origin and turned about two axes, so a projection that ignored the
        // camera's position or rotation would fail.
        object.transform().SetPosition({0, 1, -10});
        object.transform().SetEulerAngles({10, 20, 0});
        return object.AddComponent<Camera>();
    }
};

TEST_F(Cameras, PointStraightAheadIsTheScreenCentre) {
    Camera& camera = MakeCamera();
    const Transform& t = camera.transform();
    const glm::vec3 screen = camera.WorldToScreenPoint(t.Position() + 7.0f * t.Forward());
    // The centre is half of a 1080 by 1920 screen, and z holds the distance in front of the
    // camera, here the 7 units stepped along forward.
    ExpectNear(screen, {540, 960, 7}, 1e-2f);
}

TEST_F(Cameras, RayThroughAProjectedPointPassesThroughIt) {
    Camera& camera = MakeCamera();
    for (const glm::vec3 world : {glm::vec3(3, -2, 5), glm::vec3(-1, 4, 0), glm::vec3(0.5f, 1, 30)}) {
        const glm::vec3 screen = camera.WorldToScreenPoint(world);
        // A point behind the camera can still project to plausible x and y values, so the ray
        // check means something only for points in front.
        ASSERT_GT(screen.z, 0.0f);
        const Ray ray = camera.ScreenPointToRay({screen.x, screen.y});
        const glm::vec3 toPoint = world - ray.Origin;
        // The length of the way to the point measured along the ray. Taking that part away from
        // toPoint leaves the sideways miss, which must be nearly zero. This holds only for a
        // direction of unit length, which is checked below.
        const float along = glm::dot(toPoint, ray.Direction);
        EXPECT_GT(along, 0.0f);
        EXPECT_LT(glm::length(toPoint - along * ray.Direction), 1e-3f) << "miss at " << along;
        EXPECT_NEAR(glm::length(ray.Direction), 1.0f, 1e-5f);
        // The screen point carries its depth in z; x and y alone would describe a whole ray and
        // not one point.
        ExpectNear(camera.ScreenToWorldPoint(screen), world, 1e-3f);
    }
}

TEST_F(Cameras, MainPrefersTheMainCameraTag) {
    Camera& first = MakeCamera();
    // With no tagged camera around, an untagged one is accepted.
    EXPECT_EQ(Camera::Main(), &first);
    GameObject& tagged = GameObject::Create("tagged");
    tagged.SetTag("MainCamera");
    Camera& main = tagged.AddComponent<Camera>();
    // The first camera still exists, so the tag must win over a camera that was there earlier.
    EXPECT_EQ(Camera::Main(), &main);
}

}  // namespace
}  // namespace CoreTest
