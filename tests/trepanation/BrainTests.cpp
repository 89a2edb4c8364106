// Taking the brain out: it cannot be grabbed before the skull is open; grabbed,
// it chases the point one unit in front of the camera under the pointer; the
// first frame it is out of the head's trigger makes the one InsertEvent; a
// release leaves it to physics.

#include <gtest/gtest.h>

#include "tests/trepanation/TrepanationSceneFixture.h"
#include "trepanation/Systems/BrainSystem.h"

namespace TrepanationTest {
namespace {

using Trepanation::Systems::BrainSystem;

class BrainTest : public TrepanationSceneFixture {
protected:
    void SetUp() override {
        TrepanationSceneFixture::SetUp();
        StartScene();
        Seconds(0.5f);
    }
    glm::vec2 OnBrain() { return Screen(Brain().transform().Position()); }
    Platform::Rigidbody* Grabbed() { return System<BrainSystem>().Grabbed(); }
};

TEST_F(BrainTest, BeforeTheSkullIsOpenThePressDoesNothing) {
    const glm::vec3 before = Brain().transform().Position();
    Pointer(true, OnBrain());
    Seconds(0.5f);
    EXPECT_EQ(Grabbed(), nullptr);
    EXPECT_FALSE(Brain().freezeRotation());
    EXPECT_TRUE(Operation::Arrived(Brain().transform().Position(), before, 1e-4f));
    EXPECT_TRUE(BrainTrigger().hasBrain);
    EXPECT_EQ(Count<InsertEvent>(), 0u);
}

TEST_F(BrainTest, AGrabbedBrainIsPulledOutAndTheFirstFrameOutsideMakesOneInsertEvent) {
    OpenSkull(0.2f);
    Pointer(true, {100.0f, 100.0f});  // a press that misses the brain grabs nothing
    Frames();
    EXPECT_EQ(Grabbed(), nullptr);
    Pointer(false, {100.0f, 100.0f});
    Frames();

    const glm::vec2 at = OnBrain();
    Pointer(true, at);
    Frames();
    ASSERT_EQ(Grabbed(), &Brain());
    EXPECT_TRUE(Brain().freezeRotation());

    const Platform::Ray ray = Must(camera).ScreenPointToRay(at);
    bool left = false;
    for (int frame = 0; frame < 60 && !left; ++frame) {
        const bool inside = BrainTrigger().hasBrain;
        Frames();
        const glm::vec3 pull = (ray.Origin + ray.Direction - Brain().transform().Position()) * 10.0f;
        if (Count<InsertEvent>() == 0) {
            ASSERT_TRUE(BrainTrigger().hasBrain) << "no marker once the trigger reads empty, frame " << frame;
            EXPECT_NEAR(glm::distance(Brain().velocity(), pull), 0.0f, 1e-3f) << "ten times the way left";
        } else {
            EXPECT_FALSE(BrainTrigger().hasBrain);
            EXPECT_TRUE(inside) << "made in the first frame the brain is out";
            left = true;
        }
    }
    ASSERT_TRUE(left);
    EXPECT_EQ(Brain().transform().Parent(), nullptr) << "let go of the head as it left the trigger";
    Seconds(0.5f);
    EXPECT_EQ(Count<InsertEvent>(), 1u);
}

TEST_F(BrainTest, AReleaseLetsTheBrainRotateAgainAndKeepsItsVelocity) {
    OpenSkull(0.2f);
    Pointer(true, OnBrain());
    Frames();
    Pointer(true, OnBrain() + glm::vec2(0.0f, 200.0f));
    Frames();
    Pointer(false, OnBrain());
    Frames();
    EXPECT_EQ(Grabbed(), nullptr);
    EXPECT_FALSE(Brain().freezeRotation());
    const glm::vec3 velocity = Brain().velocity();
    EXPECT_GT(glm::length(velocity), 1.0f);
    Frames(3);
    EXPECT_NEAR(glm::distance(Brain().velocity(), velocity), 0.0f, 1e-3f) << "nothing steers it any more";
}

}  // namespace
}  // namespace TrepanationTest
