/*
 * Turns keyed curves into poses and checks the result at four levels: reading a curve through
 * Sample, mapping raw time through ClipTime, writing a pose onto real objects through SampleInto,
 * and listing bad keys through Validate. Sample takes a curve index, and curves are numbered in
 * the order their paths were first added. SampleInto looks its paths up from the transform it is
 * given, so that case sets up a Runtime and a small object tree.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/animation/AnimationClip.h"
#include "platform/scene/Runtime.h"

namespace Platform {
namespace {

constexpr float Eps = 1e-5f;

void ExpectVec(glm::vec3 actual, glm::vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, Eps);
    EXPECT_NEAR(actual.y, expected.y, Eps);
    EXPECT_NEAR(actual.z, expected.z, Eps);
}

// Same orientation (q and -q are one rotation).
void ExpectRotation(glm::quat actual, glm::quat expected) {
    // For unit quaternions the dot product is the cosine of half the angle between them, hence the
    // normalising. The tolerance lets through about half a degree.
    EXPECT_NEAR(std::abs(glm::dot(glm::normalize(actual), glm::normalize(expected))), 1.0f, 1e-5f);
}

TEST(AnimationClip, InterpolatesBetweenKeysAndHoldsOutsideThem) {
    AnimationClip clip("Open", 0.0f, false);
    // Added out of order on purpose: keys must land sorted.
    clip.AddPositionKey("", 2.0f, {0, 4, 0});
    clip.AddPositionKey("", 0.5f, {0, 1, 0});
    clip.AddScaleKey("", 0.5f, {1, 1, 1});
    clip.AddScaleKey("", 1.0f, {3, 1, 1});
    // Built with length 0, the clip has grown to its latest key, although that key was added
    // first.
    EXPECT_FLOAT_EQ(clip.length, 2.0f);

    struct Case {
        float time;
        glm::vec3 position;
        glm::vec3 scale;
    };
    // At 1.25 the position is halfway from 0.5 to 2.0, so y is 1 + 0.5 * 3 = 2.5.
    const Case cases[] = {
        {0.0f, {0, 1, 0}, {1, 1, 1}},  // before the first key: its value
        {0.5f, {0, 1, 0}, {1, 1, 1}},
        {1.25f, {0, 2.5f, 0}, {3, 1, 1}},  // scale already past its last key
        {2.0f, {0, 4, 0}, {3, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        const TransformSample s = clip.Sample(0, c.time);
        ASSERT_TRUE(s.hasPosition);
        ASSERT_TRUE(s.hasScale);
        // The flags tell which channels have keys; this curve has no rotation of either kind.
        EXPECT_FALSE(s.hasRotation);
        ExpectVec(s.position, c.position);
        ExpectVec(s.scale, c.scale);
    }
}

TEST(AnimationClip, QuaternionKeysTakeTheShortWayAndEulerKeysTurnPastHalf) {
    AnimationClip clip("Turn", 1.0f, false);
    // +170 to -170 degrees about Y: the short way crosses 180, not 0.
    clip.AddRotationKey("Quat", 0.0f, glm::angleAxis(glm::radians(170.0f), glm::vec3(0, 1, 0)));
    clip.AddRotationKey("Quat", 1.0f, glm::angleAxis(glm::radians(-170.0f), glm::vec3(0, 1, 0)));
    // 0 to 270 degrees: Euler keys interpolate the angle itself.
    clip.AddEulerKey("Euler", 0.0f, {0, 0, 0});
    clip.AddEulerKey("Euler", 1.0f, {0, 270, 0});

    ExpectRotation(clip.Sample(0, 0.5f).rotation, glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));
    // Halfway to 270 is 135. Blending the two end orientations as quaternions would take the short
    // way and give -45.
    ExpectRotation(clip.Sample(1, 0.5f).rotation, QuatFromEuler({0, 135, 0}));
    ExpectRotation(clip.Sample(1, 1.0f).rotation, QuatFromEuler({0, 270, 0}));
}

TEST(AnimationClip, ClipTimeWrapsWhenLoopingAndClampsOtherwise) {
    AnimationClip clip("Idle", 2.0f, true);
    struct Case {
        float time;
        bool looping;
        float expected;
    };
    // The clip is built looping, yet the rows with false clamp: the argument decides. A negative
    // time wraps up from the end, -0.5 + 2 = 1.5, and a full multiple such as 4.0 lands on 0, not
    // on 2.
    const Case cases[] = {
        {0.5f, true, 0.5f},  {2.5f, true, 0.5f},  {4.0f, true, 0.0f},   {-0.5f, true, 1.5f},
        {0.5f, false, 0.5f}, {2.5f, false, 2.0f}, {-1.0f, false, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(clip.ClipTime(c.time, c.looping), c.expected) << c.time << " " << c.looping;
    // With length 0 there is nothing to wrap by, and a plain remainder would give NaN.
    EXPECT_FLOAT_EQ(AnimationClip("Pose", 0.0f, true).ClipTime(3.0f, true), 0.0f);
}

TEST(AnimationClip, SampleIntoPosesNamedDescendantsOnly) {
    Runtime runtime;
    GameObject& root = GameObject::Create("Zombie");
    GameObject& head = GameObject::Create("Head");
    GameObject& jaw = GameObject::Create("Jaw");
    head.transform().SetParent(&root.transform(), false);
    jaw.transform().SetParent(&head.transform(), false);
    head.transform().SetLocalPosition({0, 2, 0});

    AnimationClip clip("Chew", 1.0f, true);
    clip.AddPositionKey("Head/Jaw", 0.0f, {0, 0, 0}).AddPositionKey("Head/Jaw", 1.0f, {0, -1, 0});
    // No such child exists; the curve is skipped and the jaw is still posed.
    clip.AddPositionKey("Head/Missing", 0.0f, {5, 5, 5});
    clip.SampleInto(root.transform(), 1.25f);

    ExpectVec(jaw.transform().LocalPosition(), {0, -0.25f, 0});
    // Head is a step on the path but has no curve of its own, so it keeps its height.
    ExpectVec(head.transform().LocalPosition(), {0, 2, 0});
    ExpectVec(root.transform().LocalPosition(), {0, 0, 0});
}

TEST(AnimationClip, ValidateNamesTheBrokenKey) {
    AnimationClip clip("Bad", 1.0f, false);
    // Filled in directly, because the Add calls sort keys and stretch the length, which would hide
    // the first two faults.
    clip.curves.push_back({});
    clip.curves[0].position = {{0.5f, {}}, {0.2f, {}}, {3.0f, {}}};
    clip.curves[0].rotation = {{0.0f, glm::quat(0, 0, 0, 0)}};
    clip.curves[0].euler = {{0.0f, {}}};
    clip.curves.push_back({});  // a second curve for the same path ""

    const std::vector<std::string> problems = clip.Validate();
    auto has = [&](std::string_view text) {
        for (const auto& p : problems)
            if (p.find(text) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("/curves/0/position/1/time: keys must be in time order"));
    EXPECT_TRUE(has("/curves/0/position/2/time: key after the end"));
    EXPECT_TRUE(has("/curves/0/rotation/0/value"));
    EXPECT_TRUE(has("/curves/0: rotation and euler"));
    EXPECT_TRUE(has("/curves/1/path"));
    // The exact count shows that no fault is reported twice.
    EXPECT_EQ(problems.size(), 5u);

    AnimationClip good("Good", 0.0f, false);
    good.AddPositionKey("", 0.0f, {}).AddEulerKey("Arm", 1.0f, {0, 90, 0});
    EXPECT_TRUE(good.Validate().empty());
}

}  // namespace
}  // namespace Platform
