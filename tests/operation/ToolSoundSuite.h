#pragma once
// The tests every operation's sound manager with a tool loop must pass, on the
// recording audio output: the loop as it starts, its top pitch, and the one-shots
// from their own lists. A scene's test file describes its manager in a
// `ToolSoundMember<M>` specialisation and instantiates the suite for it:
//
//   INSTANTIATE_TYPED_TEST_SUITE_P(Limb, ToolSoundTest, ::testing::Types<LimbSound>);
//
// The breathing and the ramps of the loop are the shared base's and are tested
// with it (tests/operation/SoundManagerTests.cpp).

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "operation/sound/ToolLoop.h"
#include "platform/audio/AudioSource.h"
#include "tests/operation/OperationFixture.h"

namespace OperationTest {

using SoundClips = std::vector<std::shared_ptr<const Platform::AudioClip>>;

// What differs between the managers, as the tests drive them:
//   static constexpr float TopPitch;
//   static void Fill(M&, const SoundClips& tool, const std::function<SoundClips(const char*)>& clips);
//   static void Run(M&, bool run);
//   static const Operation::ToolLoop& Tool(const M&);
//   static std::vector<std::pair<std::function<void(M&, float)>, std::string>> OneShots();
template <class M>
struct ToolSoundMember;

// One pitch step of a 60 Hz frame, the most a ramp may pass its bound by.
constexpr float PitchStep = 1.0f / 60.0f;

class SoundFixture : public OperationFixture {
protected:
    // A sound manager as a scene authors it: its one-shot source, sprites and lists.
    template <class M>
    static M& Make(const std::string& name = "SoundManager") {
        GameObject& object = GameObject::Create(name);
        object.AddComponent<Platform::AudioSource>().playOnAwake = false;
        M& sound = object.AddComponent<M>();
        sound.muteSprite = Platform::Sprite::Solid("muted", glm::vec4(1.0f));
        sound.unmuteSprite = Platform::Sprite::Solid("unmuted", glm::vec4(1.0f));
        sound.breathClips = {Clip("breath0", 0.5f), Clip("breath1", 0.25f), Clip("breath2", 0.3f)};
        sound.zombieReactionClips = {Clip("reaction")};
        sound.winClips = {Clip("win")};
        ToolSoundMember<M>::Fill(sound, {Clip("tool0", 1.0f), Clip("tool1", 1.0f)},
                                 [](const char* clip) { return SoundClips{Clip(clip)}; });
        return sound;
    }
    template <class M>
    M& MakeNow() {
        runtime->BeginBatch();
        M& sound = Make<M>();
        runtime->EndBatch();
        return sound;
    }
};

template <class M>
class ToolSoundTest : public SoundFixture {};
TYPED_TEST_SUITE_P(ToolSoundTest);

TYPED_TEST_P(ToolSoundTest, TheLoopPlaysTheFirstToolClipSilentlyAtRestPitch) {
    using Member = ToolSoundMember<TypeParam>;
    TypeParam& sound = this->template MakeNow<TypeParam>();
    this->Frames();
    const Platform::AudioSource& loop = Must(Member::Tool(sound).Source());
    EXPECT_TRUE(loop.loop);
    EXPECT_TRUE(loop.isPlaying());
    EXPECT_FALSE(loop.playOnAwake);
    EXPECT_FLOAT_EQ(loop.volume(), 0.0f);
    EXPECT_FLOAT_EQ(loop.pitch(), 0.5f);
    EXPECT_NE(&loop, sound.OneShotSource());
    EXPECT_NE(&loop, sound.BreathSource());
    EXPECT_EQ(this->PlayedCount("tool0"), 1);
    EXPECT_EQ(this->PlayedCount("tool1"), 0) << "only the list's first clip is the loop";
    this->Seconds(1.0f);
    EXPECT_FLOAT_EQ(loop.volume(), 0.0f) << "idle: no flag, no swell";
    EXPECT_FLOAT_EQ(loop.pitch(), 0.5f);
}

TYPED_TEST_P(ToolSoundTest, TheLoopReachesItsTopPitchAndFullVolumeThenHolds) {
    using Member = ToolSoundMember<TypeParam>;
    TypeParam& sound = this->template MakeNow<TypeParam>();
    const Platform::AudioSource& loop = Must(Member::Tool(sound).Source());
    const float top = Member::TopPitch;
    EXPECT_FLOAT_EQ(Member::Tool(sound).TopPitch(), top);
    const float riseSeconds = top - 0.5f;  // 0.3 s for the screwdriver, 0.4 s for the grinder
    this->Frames();
    Member::Run(sound, true);
    this->Seconds(riseSeconds - 3.0f * PitchStep);
    EXPECT_LT(loop.pitch(), top);
    this->Seconds(4.0f * PitchStep);
    EXPECT_GE(loop.pitch(), top - 1e-4f) << "top pitch after " << riseSeconds << " s";
    this->Seconds(1.0f);
    EXPECT_FLOAT_EQ(loop.volume(), 1.0f);
    EXPECT_GE(loop.pitch(), top - 1e-4f);
    EXPECT_LT(loop.pitch(), top + PitchStep + 1e-4f) << "stops one step past its top at most";
}

TYPED_TEST_P(ToolSoundTest, EachOneShotPlaysFromItsOwnListAfterItsDelay) {
    using Member = ToolSoundMember<TypeParam>;
    TypeParam& sound = this->template MakeNow<TypeParam>();
    this->Frames();
    for (const auto& [play, clip] : Member::OneShots()) {
        play(sound, 0.25f);
        this->Seconds(0.2f);
        EXPECT_EQ(this->PlayedCount(clip), 0) << clip << " before its delay";
        this->Seconds(0.1f);
        ASSERT_EQ(this->PlayedCount(clip), 1) << clip;
        for (const auto& played : this->Backend().Played()) {
            if (played.Clip == clip) {
                EXPECT_TRUE(played.OneShot) << clip;
            }
        }
    }
}

REGISTER_TYPED_TEST_SUITE_P(ToolSoundTest, TheLoopPlaysTheFirstToolClipSilentlyAtRestPitch,
                            TheLoopReachesItsTopPitchAndFullVolumeThenHolds,
                            EachOneShotPlaysFromItsOwnListAfterItsDelay);

}  // namespace OperationTest
