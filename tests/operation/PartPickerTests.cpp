// The shared picker over a spare-part kind of its own, with the limb's rules (drag
// plane 0.1 above the tray point, snap on z, anchor kept at pick-up), to show the
// family design carries a member other than the teeth.

#include <gtest/gtest.h>

#include "operation/components/SparePart.h"
#include "operation/picking/PartPicker.h"
#include "platform/ecs/World.h"
#include "tests/operation/OperationFixture.h"

namespace OperationTest {
namespace {

struct Hand {
    Platform::Ref<Platform::Transform> Transform;
    Platform::Ref<Platform::Collider> Collider;
    Platform::Ref<Platform::Transform> CurrentParentTransform;
    int HandIndex;
    Platform::Ref<Platform::Transform> StartParentTransform;
    bool ToParentTransform;
    bool Attached;
    glm::vec3 StartMovePosition;
    glm::vec3 NewPosition;
    float Speed;
};
class HandMarker final : public Platform::Cloneable<HandMarker, Platform::Behaviour> {};

}  // namespace
}  // namespace OperationTest

template <>
struct Operation::SparePartTraits<OperationTest::Hand> {
    static constexpr auto InSocket = &OperationTest::Hand::Attached;
};

namespace OperationTest {
namespace {

class PartPickerTest : public OperationFixture {
protected:
    void SetUp() override {
        OperationFixture::SetUp();
        rules.SnapAxis = 2;
        rules.SnapOffset = -0.05f;
        rules.PlaneAxis = 1;
        rules.PlaneOffset = 0.1f;
        picker.emplace(rules);

        GameObject& eye = GameObject::Create("Camera");
        eye.transform().SetPosition({0.0f, 8.0f, 1.5f});
        eye.transform().SetEulerAngles({90.0f, 0.0f, 0.0f});  // looking straight down
        camera = &eye.AddComponent<Platform::Camera>();
        Box(GameObject::Create("Floor"), {30.0f, 0.2f, 30.0f});
        trayPoint = &GameObject::Create("TrayPoint").transform();
        trayPoint->SetPosition({0.0f, 0.5f, 0.0f});
        socket = &GameObject::Create("Socket").transform();
        socket->SetPosition({0.0f, 0.5f, 3.0f});
        for (int i = 0; i < 2; ++i) {
            GameObject& spare = GameObject::Create("Spare" + std::to_string(i));
            spare.transform().SetPosition(Must(trayPoint).Position() +
                                          glm::vec3(1.5f * static_cast<float>(i), 0.0f, 0.0f));
            Box(spare, glm::vec3(0.4f));
            if (i == 0) spare.AddComponent<HandMarker>();
            const auto entity = world.NewEntity();
            Operation::InitSparePart(world.Add<Hand>(entity), spare.transform(),
                                     spare.GetComponent<Platform::BoxCollider>(), *trayPoint);
        }
        hands = world.Filter<Hand>();
    }

    Hand& First() { return std::get<1>(*hands.begin()); }
    glm::vec2 Screen(glm::vec3 point) const { return glm::vec2(Must(camera).WorldToScreenPoint(point)); }
    // One frame with the pointer in this state, then the picker's step.
    void Step(bool pressed, glm::vec3 at) {
        Pointer(pressed, Screen(at));
        Frames();
        Must(picker ? &*picker : nullptr).Run(hands, Must(camera), socket, [this](bool in) {
            decisions.push_back(in);
        });
    }

    Operation::PickRules rules;
    std::optional<Operation::PartPicker<Hand, HandMarker>> picker;
    Platform::Ecs::World world;
    Platform::Ecs::Filter<Hand> hands;
    Platform::Camera* camera = nullptr;
    Platform::Transform* trayPoint = nullptr;
    Platform::Transform* socket = nullptr;
    std::vector<bool> decisions;
};

TEST_F(PartPickerTest, PickFollowSnapInSnapOutRelease) {
    Step(true, Must(trayPoint).Position());
    const glm::vec3 floor = picker->StartHitPosition();  // offsets count from where the drag began
    Hand& hand = First();
    ASSERT_TRUE(picker->Dragging());
    EXPECT_FALSE(hand.ToParentTransform);
    EXPECT_EQ(hand.Speed, Operation::SparePart::DragSpeed);
    EXPECT_EQ(hand.NewPosition, Must(trayPoint).Position());  // the limb keeps its anchor at pick-up
    EXPECT_FALSE(Must(hand.Collider).enabled()) << "colliders are off while dragging";
    EXPECT_NEAR(floor.y, 0.1f, 1e-3f) << "the second ray hit the floor behind the spare";

    Step(true, floor + glm::vec3(1.0f, 0.0f, 1.0f));
    EXPECT_NEAR(hand.NewPosition.x, 1.0f, 1e-3f);
    EXPECT_NEAR(hand.NewPosition.y, 0.6f, 1e-5f);  // tray point + 0.1
    EXPECT_NEAR(hand.NewPosition.z, 1.0f, 1e-3f);
    EXPECT_FALSE(hand.Attached);

    Step(true, floor + glm::vec3(0.0f, 0.0f, 2.96f));  // past socket z - 0.05
    EXPECT_TRUE(hand.Attached);
    EXPECT_EQ(hand.CurrentParentTransform.Get(), socket);
    EXPECT_EQ(hand.NewPosition, Must(socket).Position());
    EXPECT_EQ(picker->SocketCoordinate(), std::optional<float>(3.0f));

    Step(true, floor + glm::vec3(0.0f, 0.0f, 2.0f));
    EXPECT_FALSE(hand.Attached);
    EXPECT_EQ(hand.CurrentParentTransform.Get(), trayPoint);

    Step(false, floor + glm::vec3(0.0f, 0.0f, 2.0f));
    EXPECT_TRUE(hand.ToParentTransform);
    EXPECT_EQ(hand.NewPosition, Must(trayPoint).Position());
    EXPECT_FALSE(picker->Dragging());
    EXPECT_TRUE(Must(hand.Collider).enabled());
    EXPECT_EQ(decisions, (std::vector<bool>{false, true, false, false})) << "the release reports its verdict too";
}

// A tap (down, then up with no held frame between) on a spare that sits in the
// socket: picked up, it is out of the socket; the release puts it back only if
// its anchor is still the socket.
TEST_F(PartPickerTest, ATapOnTheSeatedSpareLeavesItWhereItsAnchorSays) {
    struct Case {
        const char* name;
        bool anchorToTrayOnPickUp;  // the teeth rule
        bool inSocketAfter;
    } cases[] = {{"anchor kept", false, true}, {"anchor to the tray", true, false}};
    for (const Case& c : cases) {
        rules.AnchorToTrayOnPickUp = c.anchorToTrayOnPickUp;
        picker.emplace(rules);
        Hand& hand = First();
        Must(hand.Transform).SetPosition(Must(trayPoint).Position());
        hand.CurrentParentTransform = hand.StartParentTransform;
        hand.Attached = false;
        decisions.clear();
        Step(true, Must(trayPoint).Position());
        const glm::vec3 floor = picker->StartHitPosition();
        Step(true, floor + glm::vec3(0.0f, 0.0f, 3.0f));  // into the socket
        Step(false, floor + glm::vec3(0.0f, 0.0f, 3.0f));
        ASSERT_TRUE(hand.Attached) << c.name;
        Must(hand.Transform).SetPosition(Must(socket).Position());  // as the glide leaves it

        Step(true, Must(socket).Position());
        EXPECT_FALSE(hand.Attached) << c.name << ": picked up, it is out of the socket";
        Step(false, Must(socket).Position());
        EXPECT_FALSE(picker->Dragging()) << c.name;
        EXPECT_EQ(hand.Attached, c.inSocketAfter) << c.name;
        EXPECT_EQ(hand.CurrentParentTransform.Get(), c.inSocketAfter ? socket : trayPoint) << c.name;
        EXPECT_EQ(decisions, (std::vector<bool>{true, true, c.inSocketAfter})) << c.name;
        auto second = hands.begin();
        ++second;
        const Hand& other = std::get<1>(*second);
        EXPECT_EQ(picker->AnyOtherInSocket(hands, other), c.inSocketAfter) << c.name << ": blocks the other spare";
    }
}

TEST_F(PartPickerTest, SidewaysNeverSnapsAndAReleaseOverNothingStillEndsTheDrag) {
    Step(true, Must(trayPoint).Position());
    Step(true, glm::vec3(8.0f, 0.1f, 0.0f));  // far along x only
    EXPECT_FALSE(First().Attached);
    Pointer(false, {-5000.0f, -5000.0f});  // off the screen: the ray hits nothing
    Frames();
    Must(picker ? &*picker : nullptr).Run(hands, Must(camera), socket, [](bool) {});
    EXPECT_FALSE(picker->Dragging());
    EXPECT_TRUE(First().ToParentTransform);
}

TEST_F(PartPickerTest, AnObjectWithoutTheMarkerIsNoSpare) {
    Step(true, Must(trayPoint).Position() + glm::vec3(1.5f, 0.0f, 0.0f));  // the second spare has no marker
    EXPECT_FALSE(picker->Dragging());
    for (auto [entity, hand] : hands) EXPECT_TRUE(hand.ToParentTransform);
}

}  // namespace
}  // namespace OperationTest
