// Trigger callbacks: one enter, stays while overlapping, one exit, on both objects,
// however the pair ends; callbacks that throw or change the scene.

#include <stdexcept>

#include "tests/platform/physics/PhysicsFixture.h"

namespace PhysicsTest {
namespace {

// Moves boxes in and out of a trigger and compares the callbacks that both sides have journaled. A
// test sets a transform or switches something off, a step lets the world find the pairs and call
// the TriggerLog behaviours, and the assertions read their event lists. The expected rhythm is
// Enter in the step where an overlap begins, one Stay in each later step, and Exit in the step
// that finds it ended. The counts depend on this, so an extra step anywhere changes them.
class PhysicsTriggers : public PhysicsFixture {
protected:
    // A 2x2x2 trigger at the origin and a kinematic unit box far to its left.
    void SetUp() override {
        zone = &Object("zone", {0.0f, 0.0f, 0.0f});
        zoneBox = &AddBox(*zone, glm::vec3(2.0f), true);
        zoneLog = &zone->AddComponent<TriggerLog>();
        mover = &Object("mover", {-5.0f, 0.0f, 0.0f});
        moverBox = &AddBox(*mover);
        AddBody(*mover, true);
        moverLog = &mover->AddComponent<TriggerLog>();
    }
    void MoveInside() {
        mover->transform().SetPosition({0.0f, 0.0f, 0.0f});
        // This one step delivers the Enter, so a test that calls MoveInside counts its stays from
        // the next step on.
        Steps(1);
    }

    // These pointers are borrowed; the scene owns the objects. Once a test has destroyed one and a
    // frame has ended, its pointer must not be used.
    GameObject* zone = nullptr;
    BoxCollider* zoneBox = nullptr;
    TriggerLog* zoneLog = nullptr;
    GameObject* mover = nullptr;
    BoxCollider* moverBox = nullptr;
    TriggerLog* moverLog = nullptr;
};

TEST_F(PhysicsTriggers, BodyMovingThroughSeesOneEnterStaysAndOneExitOnBothSides) {
    int stepsInside = 0;
    for (int i = 0; i <= 100; ++i) {
        mover->transform().SetPosition({-5.0f + 0.1f * static_cast<float>(i), 0.0f, 0.0f});
        Steps(1);
        // Checked after the step, so the step of the Enter counts and that of the Exit does not.
        // That is why the stays come to one less than stepsInside.
        if (zoneLog->Count("Enter") == 1 && zoneLog->Count("Exit") == 0) ++stepsInside;
    }
    // Overlapping while |x| < 1.5: about 30 steps of 0.1.
    EXPECT_TRUE(zoneLog->IsOneLifetime(true)) << ::testing::PrintToString(zoneLog->events);
    EXPECT_EQ(zoneLog->Count("Enter"), 1);
    EXPECT_EQ(zoneLog->Count("Exit"), 1);
    // The positions from -1.4 to 1.4 are 29 steps, or 31 if the touching ones at 1.5 count as
    // well. Less the Enter that makes 28 to 30 stays, within the tolerance.
    EXPECT_NEAR(zoneLog->Count("Stay"), 29, 2);
    EXPECT_EQ(zoneLog->Count("Stay"), stepsInside - 1) << "a stay in every step after the enter";
    EXPECT_EQ(zoneLog->events.front(), "Enter:mover");
    EXPECT_EQ(moverLog->events.size(), zoneLog->events.size()) << "the other side hears the same";
    EXPECT_EQ(moverLog->events.front(), "Enter:zone");
    EXPECT_EQ(moverLog->events.back(), "Exit:zone");
}

// Bullet widens bounding boxes by a small margin, so boxes this close can still be candidates. The
// pair must be decided by the shapes themselves.
TEST_F(PhysicsTriggers, NearbyColliderThatDoesNotOverlapIsNoPair) {
    mover->transform().SetPosition({1.51f, 0.0f, 0.0f});  // 0.01 apart
    Steps(5);
    EXPECT_TRUE(zoneLog->events.empty());
}

struct EndCase {
    const char* name;
    std::function<void(GameObject& mover, BoxCollider& moverBox)> end;
    // False where the mover's whole object is deactivated or destroyed, since its own log goes
    // with it.
    bool moverHearsExit;
    // True for the cases that destroy something, which takes effect only when a frame ends.
    bool needsFrameEnd;
};

class PhysicsPairEnds : public PhysicsTriggers, public ::testing::WithParamInterface<EndCase> {};

// Every case starts from one Enter and three stays, ends the pair in its own way and then runs
// five more steps. A repeated Exit or a late Stay would show up in those.
TEST_P(PhysicsPairEnds, WithExactlyOneExitAndNoStayAfterIt) {
    MoveInside();
    Steps(3);
    ASSERT_EQ(zoneLog->Count("Enter"), 1);
    ASSERT_EQ(zoneLog->Count("Stay"), 3);

    // One case destroys the mover together with its log, so moverLog can't be trusted afterwards.
    // The Ref tells whether the log is still there.
    const Ref<TriggerLog> moverSide(*moverLog);
    GetParam().end(*mover, *moverBox);
    if (GetParam().needsFrameEnd) Frames(1);
    Steps(5);
    EXPECT_TRUE(zoneLog->IsOneLifetime(true)) << ::testing::PrintToString(zoneLog->events);
    EXPECT_EQ(zoneLog->Count("Exit"), 1);
    // A destroy takes effect at the frame's end, after that frame's step.
    EXPECT_EQ(zoneLog->Count("Stay"), GetParam().needsFrameEnd ? 4 : 3);
    EXPECT_EQ(zoneLog->events.back(), "Exit:mover");
    // A deactivated mover keeps its log but must hear no Exit; a destroyed one has no log left to
    // ask.
    if (TriggerLog* log = moverSide.Get()) {
        EXPECT_EQ(log->Count("Exit"), GetParam().moverHearsExit ? 1 : 0);
    } else {
        EXPECT_FALSE(GetParam().moverHearsExit) << "the mover's behaviour went with its object";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, PhysicsPairEnds,
    ::testing::Values(
        EndCase{"MovedOut",
                [](GameObject& m, BoxCollider&) {
                    // Five units up is well beyond the 1.5 at which the boxes stop overlapping.
                    m.transform().SetPosition({0.0f, 5.0f, 0.0f});
                },
                true, false},
        EndCase{"ColliderDisabled", [](GameObject&, BoxCollider& box) { box.SetEnabled(false); }, true, false},
        EndCase{"ObjectDeactivated", [](GameObject& m, BoxCollider&) { m.SetActive(false); }, false, false},
        EndCase{"ObjectDestroyed", [](GameObject& m, BoxCollider&) { GameObject::Destroy(m); }, false, true},
        EndCase{"ColliderDestroyed", [](GameObject&, BoxCollider& box) { GameObject::Destroy(box); }, true, true}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(PhysicsTriggers, TriggerThatGoesAwayEndsItsPairsToo) {
    MoveInside();
    zoneBox->SetEnabled(false);
    // The first step brings the Exit, the second shows that it is not repeated. There is no Stay,
    // because the trigger was off before the step that would have sent one.
    Steps(2);
    EXPECT_EQ(moverLog->events, (std::vector<std::string>{"Enter:zone", "Exit:zone"}));
    zoneBox->SetEnabled(true);
    Steps(1);
    EXPECT_EQ(moverLog->Count("Enter"), 2) << "a new pair begins";
}

TEST_F(PhysicsTriggers, BodyAsleepInsideATriggerKeepsStaying) {
    GameObject& floor = Floor();
    // The floor's top is now at -1.01, 0.01 under the zone, so the floor stays outside the trigger
    // while the brain rests at about -0.76, inside it.
    floor.transform().SetPosition({0.0f, -1.51f, 0.0f});  // just below the zone
    GameObject& brain = Object("brain", {0.5f, -0.4f, 0.0f});
    AddBox(brain, glm::vec3(0.5f));
    Rigidbody& body = AddBody(brain);
    Steps(300);
    // The test is about a sleeping body, so it stops here if the body is still awake.
    ASSERT_TRUE(body.IsSleeping());
    const int stays = zoneLog->Count("Stay");
    Steps(10);
    EXPECT_EQ(zoneLog->Count("Stay"), stays + 10);
    EXPECT_EQ(zoneLog->Count("Exit"), 0);
}

TEST_F(PhysicsTriggers, ExceptionInACallbackIsLoggedAndTheNextCallbackRuns) {
    ErrorCapture errors;
    // The log notes its event before it runs the hook, so the Enter is recorded even though the
    // hook throws.
    zoneLog->onEnter = [](TriggerLog&, Collider&) { throw std::runtime_error("tooth cracked"); };
    // A second behaviour on the same object. It and the mover's log must both still be called
    // after the exception.
    TriggerLog& second = zone->AddComponent<TriggerLog>();
    MoveInside();
    EXPECT_TRUE(errors.Has("OnTriggerEnter: tooth cracked")) << ::testing::PrintToString(errors.lines);
    EXPECT_EQ(second.events, std::vector<std::string>{"Enter:mover"});
    EXPECT_EQ(moverLog->events, std::vector<std::string>{"Enter:zone"});
    Steps(1);
    EXPECT_EQ(zoneLog->Count("Stay"), 1) << "the pair lives on";
}

TEST_F(PhysicsTriggers, CallbacksMayDisableDeactivateOrDestroyDuringTheDispatch) {
    // A second mover enters in the same step; the zone's enter callback switches off
    // whatever entered and destroys a bystander.
    GameObject& other = Object("other", {0.2f, 0.0f, 0.0f});
    BoxCollider& otherBox = AddBox(other, glm::vec3(0.5f));
    GameObject& bystander = Object("bystander", {10.0f, 0.0f, 0.0f});
    AddBox(bystander);
    // The hook runs once for each of the two entering colliders, so the bystander is destroyed
    // twice before the frame ends. The second call must do no harm.
    zoneLog->onEnter = [&](TriggerLog&, Collider& entered) {
        if (&entered == moverBox) entered.SetEnabled(false);
        if (&entered == &otherBox) entered.gameObject().SetActive(false);
        GameObject::Destroy(bystander);
    };
    MoveInside();
    // Both colliders were switched off within the step of their Enter, so the next step has to
    // send an Exit for each and no Stay. The frames also flush the bystander.
    Frames(2);
    EXPECT_EQ(zoneLog->Count("Enter"), 2);
    EXPECT_EQ(zoneLog->Count("Stay"), 0);
    EXPECT_EQ(zoneLog->Count("Exit"), 2);
    EXPECT_EQ(GameObject::Find("bystander"), nullptr);
}

TEST_F(PhysicsTriggers, BodyTurnedDynamicByItsEnterCallbackStaysOnePair) {
    // A tooth struck loose by the hammer's trigger: one blow, not a new one every step.
    Rigidbody& body = *mover->GetComponent<Rigidbody>();
    // Otherwise the body would begin to fall once it is dynamic and could leave the zone.
    body.SetUseGravity(false);
    // The body must start from rest here. Its jump from -5 to 0 within one step would be a speed
    // of 250 and carry it straight out of the trigger.
    zoneLog->onEnter = [&](TriggerLog&, Collider&) { body.SetIsKinematic(false); };
    MoveInside();
    Steps(5);
    EXPECT_FALSE(body.isKinematic());
    EXPECT_TRUE(zoneLog->IsOneLifetime(false)) << ::testing::PrintToString(zoneLog->events);
    EXPECT_EQ(zoneLog->Count("Stay"), 5);
}

TEST_F(PhysicsTriggers, BehavioursAddedOrRemovedLaterAreHeardOrNot) {
    MoveInside();
    TriggerLog& late = zone->AddComponent<TriggerLog>();
    Steps(1);
    // The pair began before this behaviour was added, so it hears a Stay and no Enter.
    EXPECT_EQ(late.events, std::vector<std::string>{"Stay:mover"});
    GameObject::Destroy(*zoneLog);
    // This frame's step still sends a Stay; the destroyed log is removed after it.
    Frames(1);
    TriggerLog& later = zone->AddComponent<TriggerLog>();  // same component count as before
    Steps(1);
    EXPECT_EQ(later.events, std::vector<std::string>{"Stay:mover"});
    // One Stay from each of the three steps since it was added, the one inside Frames included.
    EXPECT_EQ(late.Count("Stay"), 3);
}

TEST_F(PhysicsTriggers, DisabledBehavioursStillHearTriggers) {
    // Disabled before the pair begins, so even the Enter has to reach a behaviour that is off.
    zoneLog->SetEnabled(false);
    MoveInside();
    EXPECT_EQ(zoneLog->Count("Enter"), 1);
}

TEST_F(PhysicsTriggers, CollidersOfOneBodyNeverPairWithEachOther) {
    // At x = 20 it is far from the fixture's zone and mover, so the sensor could pair only with
    // its own body's box.
    GameObject& limb = Object("limb", {20.0f, 0.0f, 0.0f});
    AddBody(limb, false, false);
    AddBox(limb);
    GameObject& sensor = Object("sensor", {20.0f, 0.0f, 0.0f});
    // Puts the sensor under the limb's body. Its 2-unit box encloses the limb's box, so the two
    // would pair in the first step if they belonged to different bodies.
    sensor.transform().SetParent(&limb.transform());
    AddBox(sensor, glm::vec3(2.0f), true);
    TriggerLog& log = sensor.AddComponent<TriggerLog>();
    Steps(3);
    EXPECT_TRUE(log.events.empty());
}

}  // namespace
}  // namespace PhysicsTest

namespace PhysicsTest {
namespace {

// The mouth trigger and the teeth ride one animated head: the pair's boxes move every
// step but not against each other, and what they do to each other must still show.
class PhysicsTriggerOnMovingParent : public PhysicsTriggers {
protected:
    void SetUp() override {
        // Must come first, as it creates the zone and the mover that are attached below. The head
        // starts at the origin, so attaching them does not shift them.
        PhysicsTriggers::SetUp();
        head = &Object("head", {0.0f, 0.0f, 0.0f});
        zone->transform().SetParent(&head->transform());
        mover->transform().SetParent(&head->transform());
    }
    // One step with the head turned and carried a little further.
    void Sway(int step) {
        const float t = static_cast<float>(step);
        // The pose is worked out from the step number, not added to the last one. The calls must
        // go on counting across the whole test, since a repeated number would leave the head
        // still.
        head->transform().SetPositionAndRotation({0.01f * t, 2.0f + 0.003f * t, 0.0f},
                                                 QuatFromEuler({0.5f * t, 1.0f * t, -0.7f * t}));
        Steps(1);
    }
    GameObject* head = nullptr;
};

TEST_F(PhysicsTriggerOnMovingParent, PairRidingTogetherStaysThenEndsAndBeginsWithTheirOwnMoves) {
    // Local positions keep the gap the same however the head turns, because both boxes turn with
    // it. They touch at 1 + 0.5 = 1.5.
    mover->transform().SetLocalPosition({1.4f, 0.0f, 0.0f});  // overlapping by 0.1
    for (int i = 0; i < 20; ++i) Sway(i);
    EXPECT_EQ(zoneLog->events.front(), "Enter:mover");
    // Twenty steps, the first of which brings the Enter.
    EXPECT_EQ(zoneLog->Count("Stay"), 19);

    mover->transform().SetLocalPosition({1.6f, 0.0f, 0.0f});  // 0.1 apart
    for (int i = 20; i < 25; ++i) Sway(i);
    EXPECT_EQ(zoneLog->Count("Exit"), 1);

    // Half of 3.4 is 1.7, and with the mover's 0.5 the boxes now reach 2.2, past the distance of
    // 1.6. Neither object moves against the other, so the new size alone must start the pair.
    zoneBox->SetSize(glm::vec3(3.4f));  // the trigger grows to reach it again
    for (int i = 25; i < 30; ++i) Sway(i);
    EXPECT_EQ(zoneLog->Count("Enter"), 2);
    EXPECT_EQ(zoneLog->events.back(), "Stay:mover");

    // Only the scale changes here: the reach drops to 0.85 + 0.5 = 1.35, less than 1.6, and the
    // second pair ends.
    zone->transform().SetLocalScale(glm::vec3(0.5f));  // the same shape scaled down: half 0.85, 0.25 apart
    for (int i = 30; i < 33; ++i) Sway(i);
    EXPECT_EQ(zoneLog->Count("Exit"), 2);
    EXPECT_EQ(moverLog->events.size(), zoneLog->events.size()) << "the other side hears the same";
}

}  // namespace
}  // namespace PhysicsTest
