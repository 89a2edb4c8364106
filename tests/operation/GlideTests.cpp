/*
 * Tests the frame-by-frame glide of spare parts, first its arithmetic and then its effect on real
 * transforms. A part type local to these tests is registered with the shared templates, and
 * InitSparePart ties one such part to a spare and an anchor. The fixture tests adjust the part or
 * the rules where needed and call GlidePart once with a chosen frame time, so no frame loop runs.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "operation/components/Glide.h"
#include "operation/components/PartGlide.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"

namespace OperationTest {
namespace {

TEST(Glide, FactorIsRateTimesFrameTimeCappedAtOne) {
    struct Case {
        float rate, dt, expected;
    } cases[] = {{10.0f, 1.0f / 60.0f, 1.0f / 6.0f},
                 {1000.0f, 0.001f, 1.0f},
                 {1000.0f, 0.0005f, 0.5f},
                 {10000.0f, 1.0f / 60.0f, 1.0f},
                 {5.0f, 0.0f, 0.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Operation::GlideFactor(c.rate, c.dt), c.expected) << c.rate << " " << c.dt;
}

TEST(Glide, TurnTowardsLandsExactlyAtOneAndTakesTheShorterArc) {
    const glm::quat from = glm::angleAxis(glm::radians(10.0f), glm::vec3(0, 1, 0));
    const glm::quat to = glm::angleAxis(glm::radians(80.0f), glm::vec3(0, 1, 0));
    // Factor 1 is compared with exact equality, so the end pose must be returned without rounding;
    // factor 0 only has to come close to the start.
    EXPECT_EQ(Operation::TurnTowards(from, to, 1.0f), to);
    EXPECT_NEAR(glm::dot(Operation::TurnTowards(from, to, 0.0f), from), 1.0f, 1e-6f);
    // The same orientation with the opposite sign: no detour round the long way.
    const glm::quat mid = Operation::TurnTowards(from, -to, 0.5f);
    // The two poses are 70 degrees apart, so halfway is 35 degrees from the start. Going the long
    // way round would cover 290 degrees and give 145.
    EXPECT_NEAR(glm::degrees(glm::angle(mid * glm::inverse(from))), 35.0f, 0.5f);
    EXPECT_NEAR(glm::length(mid), 1.0f, 1e-6f);
}

TEST(Glide, ArrivalIsStrictlyWithinTheToleranceOnEachAxis) {
    const glm::vec3 target(1.0f, 2.0f, 3.0f);
    EXPECT_TRUE(Operation::Arrived(target + glm::vec3(0.009f, -0.009f, 0.009f), target));
    // A single axis outside the tolerance is enough to fail, even with the other two exactly on
    // target.
    EXPECT_FALSE(Operation::Arrived(target + glm::vec3(0.0f, 0.0f, 0.011f), target));
    EXPECT_FALSE(Operation::Arrived(target + glm::vec3(-0.02f, 0.0f, 0.0f), target));
}

// A spare-part kind of its own, as the operations declare theirs.
struct TestPart {
    Platform::Ref<Platform::Transform> Transform;
    Platform::Ref<Platform::Collider> Collider;
    Platform::Ref<Platform::Transform> CurrentParentTransform;
    Platform::Ref<Platform::Transform> StartParentTransform;
    bool ToParentTransform;
    bool Attached;
    glm::vec3 StartMovePosition;
    glm::vec3 NewPosition;
    float Speed;
};

}  // namespace
}  // namespace OperationTest

// A specialization must be declared in a namespace that encloses the primary template, so the test
// namespaces are closed above and reopened below. It also has to come before the first use of the
// traits with TestPart.
template <>
struct Operation::SparePartTraits<OperationTest::TestPart> {
    static constexpr auto InSocket = &OperationTest::TestPart::Attached;
};

namespace OperationTest {
namespace {

class PartGlideTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order, so the runtime has to stand before the two
    // objects created in it.
    Platform::Runtime runtime;
    Platform::GameObject& anchor = Platform::GameObject::Create("Anchor");
    Platform::GameObject& spare = Platform::GameObject::Create("Spare");
    TestPart part{};

    void SetUp() override {
        anchor.transform().SetPosition({1.0f, 2.0f, 3.0f});
        anchor.transform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
        anchor.transform().SetLocalScale(glm::vec3(2.0f));
        Operation::InitSparePart(part, spare.transform(), nullptr, anchor.transform());
    }
};

TEST_F(PartGlideTest, AFreshSpareSitsExactlyOnItsAnchorWithPoseAndScale) {
    EXPECT_EQ(part.Speed, Operation::SparePart::RestSpeed);
    EXPECT_TRUE(part.ToParentTransform);
    EXPECT_FALSE(part.Attached);
    glm::vec3 target;
    ASSERT_TRUE(Operation::GlidePart(part, 0.001f, {}, target));  // 1000 x 1 ms: the whole way
    EXPECT_EQ(spare.transform().Position(), anchor.transform().Position());
    EXPECT_EQ(spare.transform().LocalScale(), glm::vec3(2.0f));
    EXPECT_NEAR(glm::dot(spare.transform().Rotation(), anchor.transform().Rotation()), 1.0f, 1e-6f);
}

TEST_F(PartGlideTest, ADraggedSpareGlidesToItsDragPointButTurnsTowardItsAnchor) {
    part.Speed = Operation::SparePart::DragSpeed;
    part.ToParentTransform = false;
    part.NewPosition = {0.0f, 0.0f, 6.0f};
    glm::vec3 target;
    Operation::GlidePart(part, 1.0f / 60.0f, {}, target);
    EXPECT_EQ(target, part.NewPosition);
    EXPECT_NEAR(spare.transform().Position().z, 1.0f, 1e-5f);  // a sixth of the way, no overshoot
    // The anchor is turned by 90 degrees, so a visible turn proves that the rotation follows the
    // anchor even while the position follows the drag point.
    EXPECT_GT(glm::angle(spare.transform().Rotation()), 0.1f);
}

TEST_F(PartGlideTest, TheFloorAndTheScaleRuleAreTheOperationsChoice) {
    part.ToParentTransform = false;
    part.NewPosition = {0.0f, -5.0f, 0.0f};
    Operation::PartGlideRules rules;
    rules.FollowScale = false;
    rules.FloorAtTrayPoint = true;
    glm::vec3 target;
    Operation::GlidePart(part, 1.0f, rules, target);
    // The requested height of -5 is raised to the anchor's 2, while x and z pass through
    // unchanged.
    EXPECT_EQ(target, glm::vec3(0.0f, 2.0f, 0.0f));  // never below the tray point
    // The anchor's scale is 2, so a spare still at 1 shows that FollowScale was respected.
    EXPECT_EQ(spare.transform().LocalScale(), glm::vec3(1.0f));
}

TEST_F(PartGlideTest, AGoneAnchorLeavesTheSpareWhereItIs) {
    part.CurrentParentTransform = nullptr;
    glm::vec3 target;
    EXPECT_FALSE(Operation::GlidePart(part, 1.0f, {}, target));
    EXPECT_EQ(spare.transform().Position(), glm::vec3(0.0f));
}

}  // namespace
}  // namespace OperationTest
