// What the recording backend hears: lengths, levels, loops, pitch, overlap,
// mute and the frame timeline.

#include <cmath>

#include "AudioFixture.h"
#include "platform/log/Log.h"

using namespace Platform;
using namespace AudioTest;

namespace {

// Mono output, so Mixed()[i] is the i-th frame since the capture was last cleared. This holds for
// up to ten seconds, after which the oldest frames drop out.
class AudioMixing : public AudioFixture {};

TEST_F(AudioMixing, ClipSoundsForItsLengthAtVolumeTimesAmplitude) {
    // Half a second of 0.8: at volume 0.5 it is half a second of 0.4, however it is played.
    const auto clip = Constant("tone", 0.5, 0.8f);
    // Both factors must reach a one-shot: its own scale, and the volume of the source that plays
    // it.
    enum class How { MainVoice, OneShotScaled, OneShotOnQuietSource };
    for (How how : {How::MainVoice, How::OneShotScaled, How::OneShotOnQuietSource}) {
        SCOPED_TRACE(static_cast<int>(how));
        recording->Mixed().Clear();
        AudioSource& source = NewSource();
        // Later rounds run on the same module, so frames are counted from here and not from zero.
        const std::int64_t start = audio->FramesMixed();
        switch (how) {
            case How::MainVoice:
                source.clip = clip;
                source.SetVolume(0.5f);
                source.Play();
                break;
            case How::OneShotScaled: source.PlayOneShot(clip, 0.5f); break;
            case How::OneShotOnQuietSource:
                source.SetVolume(0.5f);
                source.PlayOneShot(clip);
                break;
        }
        // 29 × 735 = 21315 samples, which leaves one last frame of the clip to play.
        Frames(29);
        EXPECT_TRUE(source.isPlaying());
        Frames(1);  // 30 × 735 = 22050 frames: the clip is over
        EXPECT_FALSE(source.isPlaying());
        Frames(5);
        const std::vector<float> mixed = Mixed();
        const Span span = Sounding(mixed);
        EXPECT_EQ(span.First, 0);
        EXPECT_EQ(span.Length(), 22050);
        // Every sample has the full level, so an unchanged volume brings no fade at the start or
        // at the end.
        for (std::int64_t i = span.First; i <= span.Last; ++i)
            ASSERT_FLOAT_EQ(mixed[static_cast<std::size_t>(i)], 0.4f) << i;
        EXPECT_EQ(audio->FramesMixed() - start, 35 * FrameSamples);
    }
}

TEST_F(AudioMixing, LoopWrapsWithoutGapOrRepeat) {
    struct Case {
        int Frames;
        float Pitch;
    };
    // 0.1 s ends on a frame boundary (6 × 735); the others wrap inside a mix, one many
    // times a mix; off pitch, the read head lands between samples as it wraps.
    for (const Case c : {Case{4410, 1.0f}, Case{1000, 1.0f}, Case{37, 1.0f}, Case{1000, 0.7f}, Case{37, 1.5f}}) {
        SCOPED_TRACE(testing::Message() << c.Frames << " frames at pitch " << c.Pitch);
        recording->Mixed().Clear();
        const auto saw = Saw("saw", c.Frames);
        AudioSource& source = NewSource();
        source.clip = saw;
        source.loop = true;
        source.SetPitch(c.Pitch);
        source.Play();
        Frames(60);
        EXPECT_TRUE(source.isPlaying());
        const std::vector<float> mixed = Mixed();
        ASSERT_EQ(mixed.size(), 44100u);
        for (std::size_t i = 0; i < mixed.size(); ++i) {
            // Linear interpolation between neighbours, the last one's neighbour being the first.
            const double at = std::fmod(static_cast<double>(i) * c.Pitch, c.Frames);
            const auto index = static_cast<std::int64_t>(at);
            // At pitch 0.7, output 5 reads position 3.5, halfway between samples 3 and 4. With
            // 1000 frames, output 1428 reads 999.6, between the last sample and the first.
            const float a = saw->Sample(index, 0), b = saw->Sample((index + 1) % c.Frames, 0);
            // Neighbouring samples of the longest saw differ by 0.8 / 4410, about 0.00018. That is
            // more than the tolerance, so even one sample repeated or skipped fails here.
            ASSERT_NEAR(mixed[i], a + (b - a) * static_cast<float>(at - static_cast<double>(index)), 1e-4f) << i;
        }
        // The time is the place within the clip and not the total played: 1000 frames at pitch 1
        // end at 44100 mod 1000 = 100, or 100 / 44100 s.
        EXPECT_NEAR(source.time(), std::fmod(44100.0 * c.Pitch, c.Frames) / 44100.0, 1e-5);
        // A loop never ends by itself and would be mixed into the next round's capture.
        source.Stop();
    }
}

TEST_F(AudioMixing, PitchChangesFrequencyAndDuration) {
    struct Case {
        float Pitch;
        int ClipRate;
        double HeardHz;
        double HeardSeconds;
    };
    // 441 Hz for half a second; pitch 0.5 is an octave lower and twice as long.
    for (const Case c : {Case{0.5f, 44100, 220.5, 1.0}, Case{2.0f, 44100, 882.0, 0.25}, Case{1.0f, 22050, 441.0, 0.5},
                         Case{0.9f, 44100, 396.9, 0.5 / 0.9}}) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.Pitch << ", clip at " << c.ClipRate << " Hz");
        recording->Mixed().Clear();
        AudioSource& source = NewSource();
        source.clip = Cosine("sine", 441.0, 0.5, 0.5f, c.ClipRate);
        source.SetPitch(c.Pitch);
        source.Play();
        // 70 frames are 51450 samples, more than the 44100 of the slowest case, so every clip has
        // ended by then.
        Frames(70);
        const std::vector<float> mixed = Mixed();
        const Span span = Sounding(mixed, 1e-7f);
        EXPECT_EQ(span.First, 0);
        // Off pitch, the end of the clip need not fall on an output sample: 0.5 / 0.9 s is about
        // 24500 samples. Two samples of leeway allow for that.
        EXPECT_NEAR(static_cast<double>(span.Length()), c.HeardSeconds * Rate, 2.0);
        EXPECT_NEAR(Frequency(mixed, 0, static_cast<std::size_t>(span.Length()), Rate), c.HeardHz, c.HeardHz * 0.005);
        EXPECT_FALSE(source.isPlaying());
    }
}

TEST_F(AudioMixing, OverlappingOneShotsAddAndPlayDoesNotCutThem) {
    const auto shot = Constant("shot", 0.5, 0.3f);
    AudioSource& source = NewSource();
    source.PlayOneShot(shot);
    source.PlayOneShot(shot);
    Frames(1);
    source.PlayOneShot(shot);
    source.clip = Constant("bed", 2.0, 0.05f);
    source.Play();
    Frames(1);
    // This is called while the bed sounds. The main voice goes back to the start, and the three
    // shots must not be touched.
    source.Play();  // restarts the main voice only
    Frames(40);
    const std::vector<float> mixed = Mixed();
    EXPECT_FLOAT_EQ(mixed[100], 0.6f);
    // 3 × 0.3 + 0.05. The sum is neither scaled down nor limited as voices are added.
    EXPECT_FLOAT_EQ(mixed[FrameSamples + 100], 0.95f);  // three shots and the bed
    EXPECT_FLOAT_EQ(mixed[22050 + 100], 0.35f);         // the first two ended, the third goes on
    // The third shot began one frame late and ended at 22785, so only the bed is left at 22885.
    EXPECT_FLOAT_EQ(mixed[22050 + FrameSamples + 100], 0.05f);
    EXPECT_EQ(source.OneShotCount(), 0);
    EXPECT_TRUE(source.isPlaying());

    const std::vector<PlayedSound> played = recording->Played();
    ASSERT_EQ(played.size(), 5u);
    // A restart counts as a new sound, so the bed appears twice, at the second frame and at the
    // third.
    const std::int64_t starts[] = {0, 0, FrameSamples, FrameSamples, 2 * FrameSamples};
    for (std::size_t i = 0; i < played.size(); ++i) EXPECT_EQ(played[i].StartFrame, starts[i]) << i;
    EXPECT_TRUE(played[0].OneShot);
    EXPECT_FALSE(played[4].OneShot);
    EXPECT_EQ(played[4].Clip, "bed");
}

TEST_F(AudioMixing, MuteSilencesWhileTheLoopKeepsItsTiming) {
    const auto saw = Saw("saw", 4410);
    AudioSource& source = NewSource();
    source.clip = saw;
    source.loop = true;
    source.Play();
    Frames(10);
    source.mute = true;
    Frames(10);
    EXPECT_TRUE(source.isPlaying());
    source.mute = false;
    Frames(10);
    const std::vector<float> mixed = Mixed();
    // The sample an undisturbed loop would give at output i. The saw never falls below 0.1, so a
    // zero in the mix can only come from the mute.
    const auto clipAt = [&](std::size_t i) { return saw->Sample(static_cast<std::int64_t>(i % 4410), 0); };
    const std::size_t muteAt = 10 * FrameSamples, unmuteAt = 20 * FrameSamples, ramp = VoiceMixer::RampFrames;
    // After the fade the output must be exactly zero, and the read head still has to advance
    // beneath it.
    for (std::size_t i = muteAt + ramp; i < unmuteAt; ++i) ASSERT_EQ(mixed[i], 0.0f) << i;
    // Back on the same timeline as if it had never been muted, after a short fade in.
    for (std::size_t i = unmuteAt + ramp; i < mixed.size(); ++i) ASSERT_FLOAT_EQ(mixed[i], clipAt(i)) << i;
    // The fade is only held between silence and the clip's own level, so its exact shape is left
    // open.
    for (std::size_t i = muteAt; i < muteAt + ramp; ++i) {
        ASSERT_LE(mixed[i], clipAt(i)) << i;  // fading out, never louder
        ASSERT_GE(mixed[i], 0.0f) << i;
    }
}

TEST_F(AudioMixing, VolumeAndPitchChangesApplyFromTheNextMix) {
    AudioSource& source = NewSource();
    source.clip = Constant("hum", 1.0, 0.8f);
    source.loop = true;
    source.Play();
    Frames(1);
    source.SetVolume(0.25f);
    Frames(1);
    source.SetPitch(0.5f);
    Frames(1);
    const std::vector<float> mixed = Mixed();
    // The last sample before the change keeps the old level: a new setting does not reach back
    // into what is already mixed.
    EXPECT_FLOAT_EQ(mixed[FrameSamples - 1], 0.8f);
    // The volume glides over RampFrames samples, so the first one sure to have the new level, 0.8
    // × 0.25, comes right after them.
    EXPECT_FLOAT_EQ(mixed[FrameSamples + VoiceMixer::RampFrames], 0.2f);
    // Two frames at pitch 1, then one at half speed.
    EXPECT_NEAR(source.time(), (2 * FrameSamples + 0.5 * FrameSamples) / 44100.0, 1e-6);
}

TEST_F(AudioMixing, AudioRunsOnUnscaledTime) {
    AudioSource& source = NewSource();
    source.clip = Constant("tone", 0.25, 0.5f);
    source.Play();
    Time::SetTimeScale(0.0f);  // the game pauses, the sound does not
    // 15 × 735 = 11025 samples, exactly the quarter second of the clip.
    Frames(15);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(Sounding(Mixed()).Length(), 11025);
    // The time scale is global, so it is set back for tests that do not use this fixture.
    Time::SetTimeScale(1.0f);
}

TEST_F(AudioMixing, TimelineCarriesFractionsOfASample) {
    for (const float dt : {1.0f / 60, 1.0f / 30, 0.0123f, 0.1f, 1.0f / 144}) {
        SCOPED_TRACE(dt);
        const std::int64_t start = audio->FramesMixed();
        double exact = 0.0;
        for (int i = 0; i < 600; ++i) {
            const std::int64_t before = audio->FramesMixed();
            runtime.Frame(dt);
            // Seldom a whole number: at 1/144 s a frame is owed 306.25 samples, so most get 306
            // and about every fourth gets 307. Dropping the quarter each time would lose 150
            // samples over the 600 frames, and the second check would fail.
            const double step = static_cast<double>(dt) * Rate;
            exact += step;
            // Each audio frame is within a sample of its share, and the sum never drifts.
            ASSERT_LE(std::fabs(static_cast<double>(audio->FramesMixed() - before) - step), 1.0);
            ASSERT_LE(std::fabs(static_cast<double>(audio->FramesMixed() - start) - exact), 1.0);
        }
        // The backend must have received every frame that the module counted.
        EXPECT_EQ(recording->FramesMixed(), audio->FramesMixed());
    }
}

TEST(AudioRecordingCapture, KeepsOnlyTheNewestSeconds) {
    struct Case {
        double KeepSeconds;
        std::int64_t Kept;
    };
    // One second is played in both cases. Half a second of room keeps frames 22050 to 44099, and
    // no room keeps none, but the count of mixed frames is the same.
    for (const Case c : {Case{0.5, 22050}, Case{0.0, 0}}) {
        SCOPED_TRACE(c.KeepSeconds);
        Runtime runtime;
        RecordingOptions options;
        options.Channels = 1;
        options.KeepSeconds = c.KeepSeconds;
        auto& module = runtime.AddModule<AudioModule>(std::make_unique<RecordingBackend>(options));
        auto& source = GameObject::Create("s").AddComponent<AudioSource>();
        source.clip = Saw("saw", 4410);
        source.loop = true;  // and played on start
        for (int i = 0; i < 60; ++i) runtime.Frame(Frame);
        const RecordingBackend& recording = *module.BackendAs<RecordingBackend>();
        EXPECT_EQ(recording.Mixed().KeptFrames(), c.Kept);
        EXPECT_EQ(recording.FramesMixed(), 44100);
        if (c.Kept > 0) {
            EXPECT_EQ(recording.Mixed().FirstKeptFrame(), 44100 - c.Kept);
            // The loop fits ten times into 44100, so the newest frame is the last sample of the
            // saw, 4409.
            EXPECT_FLOAT_EQ(recording.Mixed().At(44099, 0), source.clip->Sample(44099 % 4410, 0));
        }
    }
}

class AudioStereoMixing : public AudioFixture {
protected:
    AudioStereoMixing() : AudioFixture(2) {}
};

TEST_F(AudioStereoMixing, MonoGoesToBothSidesAndStereoKeepsItsSides) {
    AudioSource& source = NewSource();
    source.PlayOneShot(Constant("mono", 0.1, 0.3f));
    // Two frames long, so by frame 2 only the mono clip is left.
    source.PlayOneShot(AudioClip::Create("stereo", 2, 44100, {0.2f, -0.1f, 0.2f, -0.1f}));
    Frames(1);
    // The mono clip goes to each side at its full 0.3, not shared between them: 0.3 + 0.2 on the
    // left and 0.3 - 0.1 on the right.
    EXPECT_FLOAT_EQ(Mixed(0)[0], 0.5f);
    EXPECT_FLOAT_EQ(Mixed(1)[0], 0.2f);
    EXPECT_FLOAT_EQ(Mixed(0)[2], 0.3f);
    EXPECT_FLOAT_EQ(Mixed(1)[2], 0.3f);
}

TEST_F(AudioMixing, StereoClipIntoMonoOutputIsAveraged) {
    NewSource().PlayOneShot(AudioClip::Create("stereo", 2, 44100, {0.6f, 0.2f}));
    Frames(1);
    // (0.6 + 0.2) / 2. Averaging keeps a loud stereo clip within range, where a plain sum would
    // give 0.8.
    EXPECT_FLOAT_EQ(Mixed()[0], 0.4f);
}

}  // namespace
