/*
 * Drives a small sound manager against the recording audio output and checks which clips started,
 * when, and at what volume and pitch. MakeSound builds the manager; a test then makes requests,
 * advances time with Frames or Seconds, and reads the list of played clips or the live sources.
 * The mute flag sits in the GameManager singleton and the time scale in Platform::Time, so neither
 * belongs to one manager.
 */
#include <gtest/gtest.h>

#include <set>

#include "operation/sound/SoundManagerBase.h"
#include "operation/sound/ToolLoop.h"
#include "platform/audio/AudioSource.h"
#include "shell/SceneComponents/GameManager.h"
#include "tests/operation/OperationFixture.h"

namespace OperationTest {
namespace {

// An operation's sound manager with one effect list and a tool loop of its own.
class TestSound final : public Operation::SoundManagerBase<TestSound> {
public:
    Operation::ClipList toolClips;
    Operation::ClipList effectClips;
    Operation::ToolLoop tool{0.8f};

    TestSound() = default;
    TestSound(const TestSound& other) = default;
    void PlayEffect(float delay) { PlayRandom(effectClips, delay); }

protected:
    void StartToolLoop() override {
        // The list is empty unless a test asks for a tool, and front() on an empty vector is
        // undefined, so no loop is started then.
        if (!toolClips.empty()) tool.Start(*this, toolClips.front(), "PlayTool");
    }
    void MuteToolLoop(bool mute) override { tool.SetMute(mute); }
};

class SoundManagerTest : public OperationFixture {
protected:
    TestSound& MakeSound(bool withTool = false) {
        // The lists are filled in after AddComponent, so the batch has to span both steps for the
        // manager to start with its clips. Tests read the breath and tool sources straight after
        // EndBatch, without running a frame.
        runtime->BeginBatch();
        GameObject& object = GameObject::Create("SoundManager");
        object.AddComponent<Platform::AudioSource>().playOnAwake = false;
        TestSound& sound = object.AddComponent<TestSound>();
        sound.muteSprite = Platform::Sprite::Solid("muted", glm::vec4(1.0f));
        sound.unmuteSprite = Platform::Sprite::Solid("unmuted", glm::vec4(1.0f));
        sound.breathClips = {Clip("breath0", 0.5f), Clip("breath1", 0.25f)};
        sound.zombieReactionClips = {Clip("reaction")};
        sound.winClips = {Clip("win")};
        sound.effectClips = {Clip("effect0"), Clip("effect1"), Clip("effect2")};
        if (withTool) sound.toolClips = {Clip("tool", 1.0f)};
        runtime->EndBatch();
        return sound;
    }
    // The output frame (at the recording rate) each clip of this name first started at, in order.
    std::vector<std::int64_t> Starts(std::string_view clip) const {
        std::vector<std::int64_t> starts;
        for (const auto& sound : Backend().Played())
            if (sound.Clip == clip) starts.push_back(sound.StartFrame);
        return starts;
    }
    // These are sample frames of the audio output, not game frames, hence the division by the
    // sample rate.
    double SecondsOf(std::int64_t frames) const { return static_cast<double>(frames) / Backend().SampleRate(); }
};

TEST_F(SoundManagerTest, BreathClipsFollowInListOrderRoundAndRound) {
    MakeSound();
    Seconds(2.0f);
    std::vector<std::string> breaths;
    for (const auto& name : PlayedClips())
        if (name.rfind("breath", 0) == 0) breaths.push_back(name);
    // One round takes 0.5 + 0.25 = 0.75 s, so starts fall near 0, 0.5, 0.75, 1.25 and 1.5 s.
    // Stopping here on fewer also protects the fixed indices used below.
    ASSERT_GE(breaths.size(), 5u);
    for (std::size_t i = 0; i < breaths.size(); ++i) EXPECT_EQ(breaths[i], i % 2 == 0 ? "breath0" : "breath1") << i;
    // Each starts as the one before ends, give or take a frame.
    EXPECT_NEAR(SecondsOf(Starts("breath1")[0] - Starts("breath0")[0]), 0.5, 1.0 / 60.0 + 1e-3);
    EXPECT_NEAR(SecondsOf(Starts("breath0")[1] - Starts("breath1")[0]), 0.25, 1.0 / 60.0 + 1e-3);
    // And so on round the list: no gap anywhere.
    std::vector<std::int64_t> starts;
    for (const auto& played : Backend().Played())
        if (played.Clip.rfind("breath", 0) == 0) starts.push_back(played.StartFrame);
    const double lengths[] = {0.5, 0.25};
    // The gap before start i is the length of clip i - 1: 0.5 s for i = 1, 0.25 s for i = 2, and
    // so on.
    for (std::size_t i = 1; i < starts.size(); ++i)
        EXPECT_NEAR(SecondsOf(starts[i] - starts[i - 1]), lengths[(i - 1) % 2], 1.0 / 60.0 + 1e-3) << i;
}

TEST_F(SoundManagerTest, DelaysCountGameTimeAndRequestsOverlap) {
    TestSound& sound = MakeSound();
    sound.PlayWin(0.5f);
    sound.PlayZombieReaction(0.1f);
    sound.PlayZombieReaction(0.1f);
    Seconds(0.3f);
    EXPECT_EQ(PlayedCount("reaction"), 2) << "two requests, two sounds";
    EXPECT_EQ(PlayedCount("win"), 0);
    Platform::Time::SetTimeScale(0.0f);  // paused: the delayed sound waits
    Seconds(1.0f);
    EXPECT_EQ(PlayedCount("win"), 0);
    Platform::Time::SetTimeScale(1.0f);
    // Game time is now 0.3 + 0 + 0.25 = 0.55 s, just past the 0.5 s delay. Had the paused second
    // counted, the win clip would have played during it.
    Seconds(0.25f);
    ASSERT_EQ(PlayedCount("win"), 1);
    EXPECT_EQ(Starts("reaction")[0], Starts("reaction")[1]);
}

TEST_F(SoundManagerTest, ARandomPickReachesEveryClipOfTheList) {
    TestSound& sound = MakeSound();
    // With an even pick among three clips, the chance that 40 draws miss one of them is below one
    // in a million.
    for (int i = 0; i < 40; ++i) sound.PlayEffect(0.0f);
    Frames(2);
    std::set<std::string> heard;
    for (const auto& name : PlayedClips())
        if (name.rfind("effect", 0) == 0) heard.insert(name);
    EXPECT_EQ(heard, (std::set<std::string>{"effect0", "effect1", "effect2"}));
}

TEST_F(SoundManagerTest, MuteFollowsTheRunWideSwitchEveryFrameAndPicksTheSprite) {
    TestSound& sound = MakeSound(true);
    Frames();
    EXPECT_EQ(Must(sound.GetMuteSprite().get()).name, "unmuted");
    sound.MuteButton();
    EXPECT_TRUE(SceneComponents::GameManager::Instance().mute);
    EXPECT_EQ(Must(sound.GetMuteSprite().get()).name, "muted");
    // The flag and the sprite answer at once, but the sources are checked only after a frame,
    // because the switch is passed on to them frame by frame.
    Frames();
    EXPECT_TRUE(Must(sound.OneShotSource()).mute);
    EXPECT_TRUE(Must(sound.BreathSource()).mute);
    EXPECT_TRUE(Must(sound.tool.Source()).mute);
    EXPECT_TRUE(Must(sound.tool.Source()).isPlaying()) << "muted, not stopped";
    sound.MuteButton();
    Frames();
    EXPECT_FALSE(Must(sound.BreathSource()).mute);
}

TEST_F(SoundManagerTest, BreathVolumeStartsAtHalfAndStaysWithinZeroAndOne) {
    TestSound& sound = MakeSound();
    EXPECT_FLOAT_EQ(Must(sound.BreathSource()).volume(), 0.5f);
    sound.SetBreathVolume(4.5f);
    EXPECT_FLOAT_EQ(Must(sound.BreathSource()).volume(), 1.0f);
    sound.SetBreathVolume(-1.0f);
    EXPECT_FLOAT_EQ(Must(sound.BreathSource()).volume(), 0.0f);
}

TEST_F(SoundManagerTest, TheToolLoopSwellsWhileItWorksAndTurnsBackFromWhereItGot) {
    TestSound& sound = MakeSound(true);
    Platform::AudioSource& loop = Must(sound.tool.Source());
    EXPECT_TRUE(loop.loop);
    EXPECT_FLOAT_EQ(loop.volume(), 0.0f);
    EXPECT_FLOAT_EQ(loop.pitch(), 0.5f);
    sound.tool.SetRun(true);
    Seconds(0.1f);
    // Volume climbs by 3 a second and pitch by 1 a second, so 0.1 s gives 0.3 and 0.5 + 0.1 = 0.6.
    // The tolerances cover one frame's step, 0.05 for volume and about 0.017 for pitch.
    EXPECT_NEAR(loop.volume(), 0.3f, 0.06f);
    EXPECT_NEAR(loop.pitch(), 0.6f, 0.02f);
    sound.tool.SetRun(false);
    Seconds(0.05f);
    // Falling at the same rate from 0.3, 0.05 s takes off 0.15.
    EXPECT_NEAR(loop.volume(), 0.15f, 0.06f) << "turned back from where it was";
    EXPECT_TRUE(loop.isPlaying());
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(loop.volume(), 0.0f);
    EXPECT_LE(loop.pitch(), 0.5f + 1e-4f);
    EXPECT_GT(loop.pitch(), 0.5f - 1.0f / 60.0f - 1e-4f) << "stops one step past its rest pitch at most";
    sound.tool.SetRun(true);
    // From rest the pitch needs 0.3 s to reach 0.8 and the volume a third of a second to reach 1,
    // so a full second also shows that both hold there.
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(loop.volume(), 1.0f);
    EXPECT_GE(loop.pitch(), 0.8f);
    EXPECT_LT(loop.pitch(), 0.8f + 1.0f / 60.0f + 1e-4f) << "stops one step past its top";
    EXPECT_EQ(PlayedCount("tool"), 1) << "the loop never restarts";
}

}  // namespace
}  // namespace OperationTest
