// The trepanation scene's sound service on the recording audio output: the
// grinder loop, the one-shots from the trepanation's own lists, and the mute
// switch it inherits from the scene before it.

#include "shell/SceneComponents/GameManager.h"
#include "tests/limb/LimbSoundMember.h"
#include "tests/trepanation/TrepanationSoundMember.h"

namespace OperationTest {

INSTANTIATE_TYPED_TEST_SUITE_P(Trepanation, ToolSoundTest, ::testing::Types<TrepanationSound>);

namespace {

// The run-wide switch: toggled in the limb scene, the trepanation scene's sources
// start muted; switched back, nothing restarts.
class MuteAcrossScenesTest : public SoundFixture {};

TEST_F(MuteAcrossScenesTest, ASecondScenesManagerStartsMutedAndSoundReturnsWithoutRestarting) {
    sceneContent[2] = [](Platform::Scene&) { Make<LimbSound>("LimbSound"); };
    sceneContent[3] = [](Platform::Scene&) { Make<TrepanationSound>("TrepanationSound"); };
    runtime->Scenes().LoadSceneNow(2);
    Frames();
    LimbSound& limb = LimbSound::Instance();
    ASSERT_EQ(limb.gameObject().name(), "LimbSound");
    EXPECT_FALSE(Must(limb.Screwdriver().Source()).mute);
    limb.MuteButton();
    Frames();
    EXPECT_TRUE(Must(limb.OneShotSource()).mute);
    EXPECT_TRUE(Must(limb.BreathSource()).mute);
    EXPECT_TRUE(Must(limb.Screwdriver().Source()).mute);

    runtime->Scenes().LoadScene(3);
    Frames();
    TrepanationSound& trepanation = TrepanationSound::Instance();
    ASSERT_EQ(trepanation.gameObject().name(), "TrepanationSound");
    Frames();
    EXPECT_TRUE(SceneComponents::GameManager::Instance().mute);
    EXPECT_EQ(Must(trepanation.GetMuteSprite().get()).name, "muted");
    Platform::AudioSource& grinder = Must(trepanation.GrinderTool().Source());
    EXPECT_TRUE(Must(trepanation.OneShotSource()).mute);
    EXPECT_TRUE(Must(trepanation.BreathSource()).mute);
    EXPECT_TRUE(grinder.mute);
    EXPECT_TRUE(grinder.isPlaying()) << "muted, not stopped";

    const int breathsBefore = PlayedCount("breath0");
    trepanation.MuteButton();
    Frames();
    EXPECT_FALSE(grinder.mute);
    EXPECT_FALSE(Must(trepanation.BreathSource()).mute);
    EXPECT_EQ(Must(trepanation.GetMuteSprite().get()).name, "unmuted");
    EXPECT_EQ(PlayedCount("tool0"), 2) << "one loop start per scene, none on unmuting";
    EXPECT_EQ(PlayedCount("breath0"), breathsBefore) << "the breathing goes on where it was";
}

}  // namespace
}  // namespace OperationTest
