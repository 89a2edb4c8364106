// How a bought piece comes into view: the grower's wait and growth, a second
// grower from a quick second refresh, and the swap that shrinks the replaced
// piece away before the new one grows in its place.

#include <gtest/gtest.h>

#include "office/Systems/AnimateSystem.h"
#include "tests/office/OfficeSceneFixture.h"

namespace OfficeTest {
namespace {

using RevealTest = OfficeSceneFixture;

TEST_F(RevealTest, AGrowerWaitsAFifthOfASecondThenGrowsInAnotherAndGoes) {
    StartOffice();
    GameObject& piece = *newFurniture[0];
    piece.transform().SetLocalScale(glm::vec3(0.3f));  // whatever it was, the wait leaves it
    piece.AddComponent<ShowObjectUc>();
    Frames(11);  // 11/60 s
    EXPECT_FLOAT_EQ(ScaleOf(&piece), 0.3f);
    Frames(7);  // 0.3 s: half grown
    EXPECT_NEAR(ScaleOf(&piece), 0.5f, 1e-4f);
    EXPECT_EQ(Growers(piece), 1);
    Frames(7);  // 0.4 s and a frame for the sum of the frame times to reach it
    EXPECT_FLOAT_EQ(ScaleOf(&piece), 1.0f);
    EXPECT_EQ(Growers(piece), 0) << "it removes itself once the piece is at full size";
    Frames(5);
    EXPECT_FLOAT_EQ(ScaleOf(&piece), 1.0f);
}

// A refresh while the piece still grows adds a second grower, which starts its
// own wait: when the first is done the piece drops back to the second's size.
TEST_F(RevealTest, AQuickSecondRefreshAddsASecondGrowerToTheSamePiece) {
    StartOffice();
    GameManager::SetFurnitureIndex(1);
    Must(location).RefreshRoom();
    GameObject& piece = *newFurniture[0];
    Frames(6);  // 0.1 s
    Must(location).RefreshRoom();
    EXPECT_EQ(Growers(piece), 2);
    Frames(19);  // 0.4 s and a frame: the first is done
    EXPECT_EQ(Growers(piece), 1);
    EXPECT_NEAR(ScaleOf(&piece), 0.5f + 5.0f / 60.0f, 1e-4f) << "the second grower's size";
    Frames(6);  // 0.5 s and a frame
    EXPECT_FLOAT_EQ(ScaleOf(&piece), 1.0f);
    EXPECT_EQ(Growers(piece), 0);
    Must(location).RefreshRoom();
    EXPECT_EQ(Growers(piece), 0) << "a piece at full size is not grown again";
}

// A purchase swaps the old piece out: it shrinks to nothing while the new one
// waits, then the new one grows in its place; nothing of the old one stays.
TEST_F(RevealTest, APurchaseShrinksTheReplacedPieceAwayAndGrowsTheNewOneInItsPlace) {
    StartOffice();
    GameObject& old = *oldFurniture[0];
    GameObject& fresh = *newFurniture[0];
    ASSERT_TRUE(Press(Hud().furnitureUpgrade));
    EXPECT_EQ(World().Filter<ReadyToAnimateEvent>().Count(), 1u);
    float previousOld = 1.0f;
    for (int frame = 1; frame <= 12; ++frame) {  // 0.2 s: the old piece shrinks, the new one waits
        Frames();
        EXPECT_LT(ScaleOf(&old), previousOld) << frame;
        previousOld = ScaleOf(&old);
        EXPECT_FLOAT_EQ(ScaleOf(&fresh), 0.0f) << frame;
    }
    Frames();
    EXPECT_FLOAT_EQ(ScaleOf(&old), 0.0f);
    Seconds(0.3f);
    EXPECT_FLOAT_EQ(ScaleOf(&fresh), 1.0f);
    EXPECT_FLOAT_EQ(ScaleOf(&old), 0.0f);
    EXPECT_EQ(World().Filter<ReadyToAnimateEvent>().Count(), 0u) << "the swap is done";
    EXPECT_EQ(Growers(fresh), 0);
}

TEST_F(RevealTest, SwapsRunOneAfterAnother) {
    StartOffice();
    for (std::size_t i = 0; i < 2; ++i) {
        const Platform::Ecs::Entity swap = World().NewEntity();
        World().Add<ReadyToAnimateEvent>(swap) = {*oldDecor[i], *newDecor[i]};
        World().Add<AnimateEvent>(swap);
    }
    const float step = officeData->scaleSpeed / 60.0f;
    Frames(3);
    EXPECT_NEAR(ScaleOf(oldDecor[0]), 1.0f - 3 * step, 1e-4f);
    EXPECT_FLOAT_EQ(ScaleOf(oldDecor[1]), 1.0f) << "the second swap waits for the first";
    Seconds(0.5f);  // the first is done: shrunk in 0.2 s, grown in 0.2 s
    EXPECT_FLOAT_EQ(ScaleOf(newDecor[0]), 1.0f);
    EXPECT_LT(ScaleOf(oldDecor[1]), 1.0f);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(ScaleOf(oldDecor[1]), 0.0f);
    EXPECT_FLOAT_EQ(ScaleOf(newDecor[1]), 1.0f);
    EXPECT_EQ(World().Filter<ReadyToAnimateEvent>().Count(), 0u);
}

}  // namespace
}  // namespace OfficeTest
