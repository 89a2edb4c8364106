/*
 * Follows the knock-out phase from single blows on one tooth to the event that ends it. The tests
 * take the teeth from the progress object's children in the fixture's scene and kick or destroy
 * them directly instead of aiming the hammer. Time must then advance before the outcome is read,
 * because the removal of a tooth and the hammer's reaction to it fall in different frames.
 */
#include <gtest/gtest.h>

#include "teeth/Systems/HammerSystem.h"
#include "tests/teeth/TeethSceneFixture.h"

namespace TeethTest {
namespace {

class TeethProgressTest : public TeethSceneFixture {
protected:
    // Copies the child pointers up front, so a test can destroy several by index while the
    // holder's own list shrinks. The pointers own nothing: one must not be used once its tooth has
    // gone.
    std::vector<GameObject*> KnockOutTeeth() {
        std::vector<GameObject*> teeth;
        Platform::Transform& holder = Progress().transform();
        for (int i = 0; i < holder.ChildCount(); ++i) teeth.push_back(&holder.GetChild(i).gameObject());
        return teeth;
    }
};

TEST_F(TeethProgressTest, AToothComesLooseOnTheBlowThatReachesZeroAndGoesLifetimeLater) {
    StartScene({.toothStrength = 3});
    GameObject& tooth = *KnockOutTeeth().front();
    auto& uc = Must(tooth.GetComponent<Teeth::SceneComponents::TeethUc>());
    auto& body = Must(tooth.GetComponent<Platform::Rigidbody>());
    uc.lifetime = 0.5f;
    uc.Kick();
    uc.Kick();
    EXPECT_TRUE(body.isKinematic());
    uc.Kick();
    EXPECT_FALSE(body.isKinematic()) << "loose on the third blow";
    // A Ref can be asked whether its object still lives, which the plain reference cannot once the
    // tooth is destroyed.
    const Platform::Ref<GameObject> handle(tooth);
    Seconds(0.3f);
    Platform::Time::SetTimeScale(0.0f);  // a pause stops the clock
    Seconds(1.0f);
    Platform::Time::SetTimeScale(1.0f);
    EXPECT_TRUE(handle.IsAlive());
    uc.Kick();  // a fourth blow changes nothing
    // A kick takes one off: 3 falls to 0 on the third and to -1 here, so the zero that frees a
    // tooth is met once.
    EXPECT_EQ(uc.toothStrength, -1);
    // 0.3 s before the pause plus 0.25 s now is 0.55 s, just past the 0.5 s lifetime.
    Seconds(0.25f);
    EXPECT_FALSE(handle.IsAlive()) << "gone half a second of game time after coming loose";
}

TEST_F(TeethProgressTest, AToothAuthoredWithNoStrengthNeverComesLoose) {
    StartScene({.toothStrength = 0});
    GameObject& tooth = *KnockOutTeeth().front();
    // The count drops from 0 straight to -1, so this blow does not arrive at zero.
    Must(tooth.GetComponent<Teeth::SceneComponents::TeethUc>()).Kick();
    EXPECT_TRUE(Must(tooth.GetComponent<Platform::Rigidbody>()).isKinematic());
}

TEST_F(TeethProgressTest, TheBarEasesTowardTheShareKnockedOut) {
    StartScene({.knockOutTeeth = 30});
    Frames();
    // Twenty teeth may stay, so 30 give 10 to knock out; losing 5 of them makes the share 5 / 10 =
    // 0.5.
    EXPECT_EQ(Progress().StartCount(), 10);
    auto teeth = KnockOutTeeth();
    for (int i = 0; i < 5; ++i) GameObject::Destroy(*teeth[static_cast<std::size_t>(i)]);
    Frames(2);
    EXPECT_FLOAT_EQ(Progress().Progress(), 0.5f);
    EXPECT_GT(Must(barForeground).fillAmount(), 0.0f);
    EXPECT_LT(Must(barForeground).fillAmount(), 0.45f) << "eases, does not jump";
    Seconds(1.0f);
    EXPECT_NEAR(Must(barForeground).fillAmount(), 0.5f, 1e-3f);
    EXPECT_FALSE(Progress().completed);
}

TEST_F(TeethProgressTest, TwentyLeftCompletesOnceAndTheHammerPhaseEnds) {
    StartScene({.knockOutTeeth = 24});
    auto teeth = KnockOutTeeth();
    for (int i = 0; i < 3; ++i) GameObject::Destroy(*teeth[static_cast<std::size_t>(i)]);
    Frames(2);
    EXPECT_FALSE(Progress().completed) << "21 left";
    EXPECT_EQ(Count<ToothlessEvent>(), 0u);
    GameObject::Destroy(*teeth[3]);
    Frames();  // the tooth goes at the end of this frame
    Frames();  // 20 left: done, the bar hidden and the rest removed
    EXPECT_TRUE(Progress().completed);
    EXPECT_FALSE(Must(barForeground).gameObject().ActiveInHierarchy());
    EXPECT_EQ(Progress().transform().ChildCount(), 0);
    EXPECT_EQ(Count<ToothlessEvent>(), 0u) << "the hammer reads the flag in the next frame";
    Frames();
    EXPECT_EQ(Count<ToothlessEvent>(), 1u);
    EXPECT_FALSE(Must(Hammer().SceneObject).ActiveSelf());
    EXPECT_FALSE(PatientAnimator().GetBool("Kick"));

    const glm::vec3 parked = Must(Hammer().Transform).Position();
    Tap(MouthPoint(0.2f));
    Seconds(1.0f);
    EXPECT_EQ(Count<ToothlessEvent>(), 1u) << "exactly one marker";
    EXPECT_EQ(Must(Hammer().Transform).Position(), parked) << "no later tap moves the hammer";
}

}  // namespace
}  // namespace TeethTest
