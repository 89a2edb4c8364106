/*
 * Checks how a tap on the patient's mouth becomes one hammer strike, and how the hammer head's
 * trigger turns contact into blows on teeth. A tap sets an aim point and arms a pending kick; the
 * hammer glides there over the following frames, and the frame of arrival carries the "Kick" pulse
 * to both animators. The tests watch that path in stages: the aim and the pending kick after the
 * tap, the animators frame by frame, then the record of sounds and haptics. The last test leaves
 * aiming out and moves a head of its own through a row of boxes.
 */
#include <gtest/gtest.h>

#include "platform/physics/Physics.h"
#include "teeth/Systems/HammerSystem.h"
#include "tests/teeth/TeethSceneFixture.h"

namespace TeethTest {
namespace {

using Teeth::Systems::HammerSystem;

class HammerTest : public TeethSceneFixture {
protected:
    void SetUp() override {
        TeethSceneFixture::SetUp();
        StartScene();
    }
    HammerSystem& Hammers() { return System<HammerSystem>(); }
    glm::vec3 HammerPosition() { return Must(Hammer().Transform).Position(); }
    // Frames with the pointer up; counts those that end with "Kick" set on both controllers.
    int StrikeFrames(int frames) {
        // Lifting the pointer ends the tap a test has just made, so the counted frames hold no new
        // press.
        Pointer(false, {0.0f, 0.0f});
        int strikes = 0;
        for (int i = 0; i < frames; ++i) {
            Frames();
            // Read after the frame has run, so a pulse that stayed set for two frames would count
            // twice. An expected 1 therefore checks the length of the pulse as well as the number
            // of strikes.
            const bool hammer = HammerAnimator().GetBool("Kick");
            EXPECT_EQ(PatientAnimator().GetBool("Kick"), hammer) << "both controllers get the same pulse";
            strikes += hammer;
        }
        return strikes;
    }
};

TEST_F(HammerTest, WithoutTapsTheHammerRestsAtItsStartAndNeverKicks) {
    EXPECT_EQ(StrikeFrames(60), 0);
    EXPECT_EQ(HammerPosition(), teethData->hammerPosition);
    EXPECT_FALSE(Hammers().KickPending());
}

TEST_F(HammerTest, TheAimIsClampedSidewaysDroppedBelowTheHitAndKeepsItsDepth) {
    // The sideways limit is 0.5 either way: a tap at 0.7 aims at 0.5 and one at -0.75 at -0.5,
    // while 0.2 passes unchanged. dy varies the height of the hit, so the 0.29 drop is checked
    // from several heights.
    struct Case {
        float tapX, dy, expectedX;
    } cases[] = {{0.2f, 0.0f, 0.2f}, {0.7f, 0.1f, 0.5f}, {-0.75f, -0.15f, -0.5f}, {0.0f, 0.2f, 0.0f}};
    for (const Case& c : cases) {
        // Where the tap's ray meets the mouth collider.
        Platform::RaycastHit hit;
        ASSERT_TRUE(Platform::Physics::Raycast(Must(camera).ScreenPointToRay(MouthPoint(c.tapX, c.dy)), 100.0f, hit));
        ASSERT_EQ(Must(hit.collider).gameObject().name(), "teethCollider");
        Tap(MouthPoint(c.tapX, c.dy));
        const glm::vec3 aim = Hammers().AimPoint();
        EXPECT_NEAR(aim.x, c.expectedX, 1e-3f) << c.tapX;
        EXPECT_FLOAT_EQ(aim.y, hit.point.y - 0.29f) << c.tapX;
        EXPECT_EQ(aim.z, teethData->hammerPosition.z);
        Seconds(0.5f);
        EXPECT_EQ(HammerPosition().z, teethData->hammerPosition.z);
        EXPECT_LT(glm::distance(HammerPosition(), aim), 0.02f);
    }
}

TEST_F(HammerTest, OneStrikePerArrivalWithItsSoundsAndPulse) {
    Tap(MouthPoint(0.1f));
    EXPECT_TRUE(Hammers().KickPending());
    EXPECT_EQ(StrikeFrames(90), 1);
    EXPECT_FALSE(Hammers().KickPending());
    EXPECT_EQ(PlayedCount("hammer"), 1);
    EXPECT_EQ(PlayedCount("broken"), 1);
    EXPECT_EQ(EventCount("haptic", "heavy"), 1);
    // The breaking sound follows the hammer sound by 0.4 s: 24 frames, not 23 or 25.
    std::int64_t hammerAt = 0, brokenAt = 0;
    for (const auto& played : Backend().Played()) {
        if (played.Clip == "hammer") hammerAt = played.StartFrame;
        if (played.Clip == "broken") brokenAt = played.StartFrame;
    }
    EXPECT_NEAR(static_cast<double>(brokenAt - hammerAt) / Backend().SampleRate(), 0.4, 1e-3);
}

TEST_F(HammerTest, TwoQuickTapsGiveOneStrikeAtTheSecondSpot) {
    Tap(MouthPoint(-0.4f));
    // This tap comes while the first kick is still pending: it moves the aim but adds no second
    // strike.
    Tap(MouthPoint(0.3f));
    EXPECT_EQ(StrikeFrames(90), 1);
    EXPECT_NEAR(HammerPosition().x, 0.3f, 0.02f);
}

TEST_F(HammerTest, ATapInTheFrameOfTheStrikeIsDropped) {
    Tap(MouthPoint(-0.3f));
    // Up to the frame before arrival: the next glide step lands within 0.02.
    const float keep = 1.0f - teethData->hammerSpeed * FrameTime;
    // Each glide step leaves `keep` of the remaining way, so distance * keep is what the next
    // frame will leave. If keep were 0.8, the loop would stop once the distance fell below 0.025.
    // The 120 frames bound the wait should the hammer never get close.
    for (int i = 0; i < 120 && glm::distance(HammerPosition(), Hammers().AimPoint()) * keep >= 0.02f; ++i) Frames();
    ASSERT_TRUE(Hammers().KickPending());
    Pointer(true, MouthPoint(0.4f));
    Frames();
    ASSERT_TRUE(HammerAnimator().GetBool("Kick")) << "this is the strike frame";
    EXPECT_FALSE(Hammers().KickPending()) << "the tap armed no second strike";
    EXPECT_NEAR(Hammers().AimPoint().x, -0.3f, 1e-3f);
    EXPECT_EQ(StrikeFrames(60), 0);
}

TEST_F(HammerTest, TapsOffTheMouthAreIgnored) {
    Tap(Screen({3.0f, -2.0f, BackdropFrontZ}));  // the backdrop
    EXPECT_FALSE(Hammers().KickPending());
    EXPECT_EQ(Hammers().AimPoint(), teethData->hammerPosition);
}

// The blows themselves come from the hammer head's trigger.
TEST_F(HammerTest, EachEntryIntoTheHeadIsOneBlowAndOnlyTeethTakeThem) {
    GameObject& head = GameObject::Create("Head");
    head.transform().SetPosition({5.0f, 5.0f, 0.0f});
    Box(head, glm::vec3(0.2f), true);
    head.AddComponent<Platform::Rigidbody>().SetIsKinematic(true);
    head.AddComponent<Teeth::SceneComponents::HammerUc>();
    auto makeTooth = [&](const std::string& name, const std::string& tag, float x) -> Teeth::SceneComponents::TeethUc& {
        GameObject& tooth = GameObject::Create(name);
        tooth.SetTag(tag);
        tooth.transform().SetPosition({x, 6.0f, 0.0f});
        Box(tooth, glm::vec3(0.1f));
        tooth.AddComponent<Platform::Rigidbody>().SetIsKinematic(true);
        auto& uc = tooth.AddComponent<Teeth::SceneComponents::TeethUc>();
        uc.toothStrength = 5;
        return uc;
    };
    // The three boxes stand 0.05 apart, closer than their own size, so one swing to x = 5 reaches
    // them all and the tag alone decides who takes a blow.
    auto& tooth = makeTooth("ToothA", "Teeth", 5.0f);
    auto& neighbour = makeTooth("ToothB", "Teeth", 5.05f);
    auto& untagged = makeTooth("Pebble", "Untagged", 4.95f);
    Frames(3);
    for (int entry = 1; entry <= 2; ++entry) {
        // A blow falls on entry, not per frame of contact: ten frames inside take the strength
        // from 5 to 4 only, and the head has to leave before a second swing can take it to 3.
        head.transform().SetPosition({5.0f, 6.0f, 0.0f});  // swing in
        Frames(10);                                        // and stay a while
        EXPECT_EQ(tooth.toothStrength, 5 - entry);
        EXPECT_EQ(neighbour.toothStrength, 5 - entry) << "two teeth in one swing each take a blow";
        head.transform().SetPosition({5.0f, 5.0f, 0.0f});  // out again
        Frames(5);
    }
    EXPECT_EQ(untagged.toothStrength, 5);
}

}  // namespace
}  // namespace TeethTest
