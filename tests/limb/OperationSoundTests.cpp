// The limb and trepanation sound services on the recording audio output: their
// tool loops, one-shots, breathing, and the mute switch that outlives a scene.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "limb/SceneComponents/SoundManager.h"
#include "platform/audio/AudioSource.h"
#include "shell/SceneComponents/GameManager.h"
#include "tests/operation/OperationFixture.h"
#include "trepanation/SceneComponents/SoundManager.h"

namespace OperationsTest {
namespace {

using OperationTest::Must;
using Platform::GameObject;
using LimbSound = Limb::SceneComponents::SoundManager;
using TrepanationSound = Trepanation::SceneComponents::SoundManager;
using Clips = std::vector<std::shared_ptr<const Platform::AudioClip>>;

// What differs between the two members, as the tests drive them.
template <class M>
struct Member;

// The primary template is declared but not defined, so a sound manager without a specialisation
// fails to compile when a typed test uses it. A new manager needs the same five members as this
// one: TopPitch, Fill, Run, Tool and OneShots.
template <>
struct Member<LimbSound> {
    // Held against the loop's own TopPitch() and used to work out how long the rise takes. From
    // the rest pitch of 0.5 this leaves 0.3 to climb.
    static constexpr float TopPitch = 0.8f;
    // Sets just the lists this manager does not share with the other one; Make has already filled
    // breath, reaction and win. The tool list arrives ready made with two clips, while the factory
    // returns a list of one clip with the given name.
    static void Fill(LimbSound& sound, const Clips& tool, const std::function<Clips(const char*)>& clips) {
        sound.detachClips = clips("detach");
        sound.screamClips = clips("scream");
        sound.screwdriverClips = tool;
    }
    static void Run(LimbSound& sound, bool run) { sound.ScrewDriverPlay(run); }
    // Hands out the manager's own loop by reference, so the tests watch the live source and not a
    // snapshot.
    static const Operation::ToolLoop& Tool(const LimbSound& sound) { return sound.Screwdriver(); }
    // Pairs each play call with the clip name it should produce. The names must match those given
    // in Fill and Make: "detach" and "scream" come from Fill, "reaction" and "win" from Make. Each
    // of these lists holds one clip, so the outcome is known however a clip is picked.
    static std::vector<std::pair<std::function<void(LimbSound&, float)>, std::string>> OneShots() {
        return {{[](LimbSound& s, float d) { s.PlayDetach(d); }, "detach"},
                {[](LimbSound& s, float d) { s.PlayZombieScream(d); }, "scream"},
                {[](LimbSound& s, float d) { s.PlayZombieReaction(d); }, "reaction"},
                {[](LimbSound& s, float d) { s.PlayWin(d); }, "win"}};
    }
};

// Same shape as the limb version, with the grinder as the tool and the cup and stapler as the
// sounds of its own.
template <>
struct Member<TrepanationSound> {
    // A rise of 0.4 from the rest pitch of 0.5, so the grinder takes longer to reach its top than
    // the screwdriver.
    static constexpr float TopPitch = 0.9f;
    static void Fill(TrepanationSound& sound, const Clips& tool, const std::function<Clips(const char*)>& clips) {
        sound.grinderToolClips = tool;
        sound.cupOfHeadClips = clips("cup");
        sound.staplerClips = clips("stapler");
    }
    static void Run(TrepanationSound& sound, bool run) { sound.GrinderToolPlay(run); }
    static const Operation::ToolLoop& Tool(const TrepanationSound& sound) { return sound.GrinderTool(); }
    // Here "cup" and "stapler" come from Fill; "reaction" and "win" are again the clips that Make
    // adds for both managers.
    static std::vector<std::pair<std::function<void(TrepanationSound&, float)>, std::string>> OneShots() {
        return {{[](TrepanationSound& s, float d) { s.PlayOpenCupOfHead(d); }, "cup"},
                {[](TrepanationSound& s, float d) { s.PlayStapler(d); }, "stapler"},
                {[](TrepanationSound& s, float d) { s.PlayZombieReaction(d); }, "reaction"},
                {[](TrepanationSound& s, float d) { s.PlayWin(d); }, "win"}};
    }
};

// One pitch step of a 60 Hz frame, the most a ramp may pass its bound by.
constexpr float Step = 1.0f / 60.0f;

// Builds managers with known clip names and lengths and reads the results back from the recording
// backend. The tests find sounds by clip name, so a name used for two purposes would blur their
// counts.
class SoundFixture : public OperationTest::OperationFixture {
protected:
    // A sound manager as a scene authors it: its one-shot source, sprites and lists.
    template <class M>
    static M& Make(const std::string& name = "SoundManager") {
        GameObject& object = GameObject::Create(name);
        // The source is on the object before the manager is added, and it is kept from starting by
        // itself so that it adds no sound of its own to the record.
        object.AddComponent<Platform::AudioSource>().playOnAwake = false;
        M& sound = object.AddComponent<M>();
        sound.muteSprite = Platform::Sprite::Solid("muted", glm::vec4(1.0f));
        sound.unmuteSprite = Platform::Sprite::Solid("unmuted", glm::vec4(1.0f));
        // Three different lengths, so the gap between two starts tells which clip came before. One
        // full round lasts 0.5 + 0.25 + 0.3 = 1.05 seconds.
        sound.breathClips = {Clip("breath0", 0.5f), Clip("breath1", 0.25f), Clip("breath2", 0.3f)};
        sound.zombieReactionClips = {Clip("reaction")};
        sound.winClips = {Clip("win")};
        // Two tool clips let a test tell the first of the list from the rest; one clip could not
        // show which one the loop chose.
        Member<M>::Fill(sound, {Clip("tool0", 1.0f), Clip("tool1", 1.0f)},
                        [](const char* clip) { return Clips{Clip(clip)}; });
        return sound;
    }
    // Make assigns the clip lists after it has added the component, so the whole construction sits
    // inside one batch that is closed once the manager is complete. The scene tests call Make
    // directly from their scene content instead.
    template <class M>
    M& MakeNow() {
        runtime->BeginBatch();
        M& sound = Make<M>();
        runtime->EndBatch();
        return sound;
    }
    std::vector<std::int64_t> Starts(std::string_view clip) const {
        std::vector<std::int64_t> starts;
        for (const auto& sound : Backend().Played())
            if (sound.Clip == clip) starts.push_back(sound.StartFrame);
        return starts;
    }
    // The cast comes before the division so that fractions of a second survive. At a rate of
    // 48000, for example, 12000 frames give 0.25.
    double SecondsOf(std::int64_t frames) const { return static_cast<double>(frames) / Backend().SampleRate(); }
};

// The body is empty because the type parameter does the work: each TYPED_TEST below runs once for
// the limb manager and once for the trepanation manager, with the differences taken from Member.
template <class M>
class ToolSoundTest : public SoundFixture {};
using Members = ::testing::Types<LimbSound, TrepanationSound>;
TYPED_TEST_SUITE(ToolSoundTest, Members);

// The loop is started once and left running in silence; switching the tool on later moves its
// volume and pitch and does not start a clip.
TYPED_TEST(ToolSoundTest, TheLoopPlaysTheFirstToolClipSilentlyAtRestPitch) {
    // The fixture is a template here, so inherited names must be reached through this, and the
    // template keyword is needed for the angle brackets to be read as an argument list.
    TypeParam& sound = this->template MakeNow<TypeParam>();
    this->Frames();
    const Platform::AudioSource& loop = Must(Member<TypeParam>::Tool(sound).Source());
    EXPECT_TRUE(loop.loop);
    EXPECT_TRUE(loop.isPlaying());
    EXPECT_FALSE(loop.playOnAwake);
    EXPECT_FLOAT_EQ(loop.volume(), 0.0f);
    EXPECT_FLOAT_EQ(loop.pitch(), 0.5f);
    // The loop needs a source to itself: its ramps change volume and pitch, which on a shared
    // source would also bend the breathing or the one-shots.
    EXPECT_NE(&loop, sound.OneShotSource());
    EXPECT_NE(&loop, sound.BreathSource());
    EXPECT_EQ(this->PlayedCount("tool0"), 1);
    EXPECT_EQ(this->PlayedCount("tool1"), 0) << "only the list's first clip is the loop";
    // A full second without a Run call, far longer than either ramp needs, so a ramp that started
    // on its own would show.
    this->Seconds(1.0f);
    EXPECT_FLOAT_EQ(loop.volume(), 0.0f) << "idle: no flag, no swell";
    EXPECT_FLOAT_EQ(loop.pitch(), 0.5f);
}

// Switches the tool on and, before either ramp has finished, off again. Volume moves at 3 per
// second and pitch at 1 per second, in both directions.
TYPED_TEST(ToolSoundTest, ARampCutShortTurnsBackFromWhereItGot) {
    TypeParam& sound = this->template MakeNow<TypeParam>();
    const Platform::AudioSource& loop = Must(Member<TypeParam>::Tool(sound).Source());
    this->Frames();
    Member<TypeParam>::Run(sound, true);
    // After 0.2 seconds the volume should be 0.2 * 3 = 0.6 and the pitch 0.5 + 0.2 = 0.7, both
    // short of their tops. The tolerance is one frame's change: 0.05 for volume and about 0.017
    // for pitch. The values actually reached are kept, so the way down is measured from them.
    this->Seconds(0.2f);
    const float volume = loop.volume();
    const float pitch = loop.pitch();
    EXPECT_NEAR(volume, 0.6f, 3.0f * Step + 1e-4f);
    EXPECT_NEAR(pitch, 0.7f, Step + 1e-4f);

    Member<TypeParam>::Run(sound, false);
    // In 0.1 seconds the volume falls by 0.3 and the pitch by 0.1, to about 0.3 and 0.6.
    this->Seconds(0.1f);
    // Down at the same rates from the reached values: no jump to rest, no restart.
    EXPECT_NEAR(loop.volume(), volume - 0.3f, 3.0f * Step + 1e-4f);
    EXPECT_NEAR(loop.pitch(), pitch - 0.1f, Step + 1e-4f);
    EXPECT_TRUE(loop.isPlaying());

    // What is left, about 0.3 of volume and 0.1 of pitch, takes roughly 0.1 seconds, so half a
    // second is ample for both to settle.
    this->Seconds(0.5f);
    // Volume ends at exactly zero, while the pitch may come to rest slightly below 0.5, because
    // its last step can carry it past the bound.
    EXPECT_FLOAT_EQ(loop.volume(), 0.0f);
    EXPECT_LE(loop.pitch(), 0.5f + 1e-4f);
    EXPECT_GT(loop.pitch(), 0.5f - Step - 1e-4f) << "stops one step past its rest pitch at most";
    EXPECT_EQ(this->PlayedCount("tool0"), 1) << "the loop never restarts";
}

// Looks at the pitch just before and just after the expected rise time, then a second later, to
// show that it stops climbing.
TYPED_TEST(ToolSoundTest, TheLoopReachesItsTopPitchAndFullVolumeThenHolds) {
    TypeParam& sound = this->template MakeNow<TypeParam>();
    const Platform::AudioSource& loop = Must(Member<TypeParam>::Tool(sound).Source());
    const float top = Member<TypeParam>::TopPitch;
    EXPECT_FLOAT_EQ(Member<TypeParam>::Tool(sound).TopPitch(), top);
    const float riseSeconds = top - 0.5f;  // 0.3 s for the screwdriver, 0.4 s for the grinder
    this->Frames();
    Member<TypeParam>::Run(sound, true);
    // Three frames short of the rise: about 0.25 seconds and pitch 0.75 for the screwdriver, 0.35
    // seconds and 0.85 for the grinder.
    this->Seconds(riseSeconds - 3.0f * Step);
    EXPECT_LT(loop.pitch(), top);
    // Four more frames end one frame beyond the rise time, which leaves room for a frame falling
    // on either side of the bound.
    this->Seconds(4.0f * Step);
    EXPECT_GE(loop.pitch(), top - 1e-4f) << "top pitch after " << riseSeconds << " s";
    // Full volume takes 1/3 of a second at 3 per second, slightly longer than the screwdriver's
    // 0.3 second pitch rise, so volume is checked only after this wait.
    this->Seconds(1.0f);
    EXPECT_FLOAT_EQ(loop.volume(), 1.0f);
    EXPECT_GE(loop.pitch(), top - 1e-4f);
    EXPECT_LT(loop.pitch(), top + Step + 1e-4f) << "stops one step past its top at most";
}

TYPED_TEST(ToolSoundTest, EachOneShotPlaysFromItsOwnListAfterItsDelay) {
    TypeParam& sound = this->template MakeNow<TypeParam>();
    this->Frames();
    for (const auto& [play, clip] : Member<TypeParam>::OneShots()) {
        play(sound, 0.25f);
        this->Seconds(0.2f);
        EXPECT_EQ(this->PlayedCount(clip), 0) << clip << " before its delay";
        this->Seconds(0.1f);
        ASSERT_EQ(this->PlayedCount(clip), 1) << clip;
        for (const auto& played : this->Backend().Played()) {
            // The record also holds the tool loop and the breathing, which are not one-shots, so
            // entries are filtered by name first.
            if (played.Clip == clip) {
                EXPECT_TRUE(played.OneShot) << clip;
            }
        }
    }
}

// Checks order and timing from the recorded start frames, with no call to start the breathing: it
// runs by itself once the manager exists.
TYPED_TEST(ToolSoundTest, BreathClipsFollowEachOtherInOrderWithoutGaps) {
    this->template MakeNow<TypeParam>();
    // With no gaps the starts fall near 0, 0.5, 0.75, 1.05, 1.55, 1.8 and 2.1 seconds, so 2.6
    // seconds holds at least the six asked for below, two full rounds.
    this->Seconds(2.6f);
    std::vector<std::pair<std::string, std::int64_t>> breaths;
    for (const auto& played : this->Backend().Played())
        if (played.Clip.rfind("breath", 0) == 0) breaths.emplace_back(played.Clip, played.StartFrame);
    ASSERT_GE(breaths.size(), 6u);
    // Must repeat the breath lengths given in Make, in the same order.
    const double lengths[] = {0.5, 0.25, 0.3};
    for (std::size_t i = 0; i < breaths.size(); ++i) {
        EXPECT_EQ(breaths[i].first, "breath" + std::to_string(i % 3)) << i;
        if (i == 0) continue;
        // The distance between two starts is the length of the earlier clip, hence i - 1. For i =
        // 3 that is lengths[2], 0.3, and for i = 4 it wraps round to lengths[0], 0.5.
        EXPECT_NEAR(this->SecondsOf(breaths[i].second - breaths[i - 1].second), lengths[(i - 1) % 3], Step + 1e-3) << i;
    }
}

// The run-wide switch: toggled in the limb scene, the trepanation scene's sources
// start muted; switched back, nothing restarts.
class MuteAcrossScenesTest : public SoundFixture {};

// Follows the mute flag through a scene change: on in the limb scene, still on in the trepanation
// scene, then off there.
TEST_F(MuteAcrossScenesTest, ASecondScenesManagerStartsMutedAndSoundReturnsWithoutRestarting) {
    // Make is static, so these loaders need no capture. The two object names differ so that the
    // checks below can tell which scene's manager Instance() returned.
    sceneContent[2] = [](Platform::Scene&) { Make<LimbSound>("LimbSound"); };
    sceneContent[3] = [](Platform::Scene&) { Make<TrepanationSound>("TrepanationSound"); };
    runtime->Scenes().LoadSceneNow(2);
    Frames();
    LimbSound& limb = LimbSound::Instance();
    ASSERT_EQ(limb.gameObject().name(), "LimbSound");
    EXPECT_FALSE(Must(limb.Screwdriver().Source()).mute);
    // The button is a toggle: this press mutes, and the same call in the next scene unmutes. The
    // sources are read after a frame has run.
    limb.MuteButton();
    Frames();
    EXPECT_TRUE(Must(limb.OneShotSource()).mute);
    EXPECT_TRUE(Must(limb.BreathSource()).mute);
    EXPECT_TRUE(Must(limb.Screwdriver().Source()).mute);

    // From here on the limb manager is not read again; the test goes on with the trepanation
    // scene's own instance.
    runtime->Scenes().LoadScene(3);
    Frames();
    TrepanationSound& trepanation = TrepanationSound::Instance();
    ASSERT_EQ(trepanation.gameObject().name(), "TrepanationSound");
    Frames();
    // The flag is held by the GameManager, not by either sound manager, which is how it reaches a
    // manager made after the button was pressed.
    EXPECT_TRUE(SceneComponents::GameManager::Instance().mute);
    EXPECT_EQ(Must(trepanation.GetMuteSprite().get()).name, "muted");
    Platform::AudioSource& grinder = Must(trepanation.GrinderTool().Source());
    EXPECT_TRUE(Must(trepanation.OneShotSource()).mute);
    EXPECT_TRUE(Must(trepanation.BreathSource()).mute);
    EXPECT_TRUE(grinder.mute);
    EXPECT_TRUE(grinder.isPlaying()) << "muted, not stopped";

    // Counted just before unmuting, so a restart of the first breath clip would raise the number.
    const int breathsBefore = PlayedCount("breath0");
    trepanation.MuteButton();
    Frames();
    EXPECT_FALSE(grinder.mute);
    EXPECT_FALSE(Must(trepanation.BreathSource()).mute);
    EXPECT_EQ(Must(trepanation.GetMuteSprite().get()).name, "unmuted");
    // Both managers' tool lists begin with a clip named "tool0", so the count covers both scenes:
    // one start in each.
    EXPECT_EQ(PlayedCount("tool0"), 2) << "one loop start per scene, none on unmuting";
    EXPECT_EQ(PlayedCount("breath0"), breathsBefore) << "the breathing goes on where it was";
}

}  // namespace
}  // namespace OperationsTest
