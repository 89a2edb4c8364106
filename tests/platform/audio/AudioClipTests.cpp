// Clips, the bounded PCM capture and the WAV writer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioVoice.h"
#include "platform/audio/PcmCapture.h"
#include "platform/audio/VoiceMixer.h"
#include "platform/audio/WavWriter.h"

using namespace Platform;

// A frame is one sample per channel, and length is frames over the clip's own rate: 11025 mono
// samples at 22050 Hz last 0.5 s. Four stereo samples are two frames, and Sample(1, 0) is
// interleaved index 1 × 2 + 0 = 2, which holds 0.3.
TEST(AudioClip, LengthCountsFramesNotSamples) {
    const AudioClip mono("mono", 1, 22050, std::vector<float>(11025));
    EXPECT_EQ(mono.frames(), 11025);
    EXPECT_FLOAT_EQ(mono.length(), 0.5f);
    const AudioClip stereo("stereo", 2, 44100, {0.1f, 0.2f, 0.3f, 0.4f});
    EXPECT_EQ(stereo.frames(), 2);
    EXPECT_FLOAT_EQ(stereo.length(), 2.0f / 44100);
    EXPECT_FLOAT_EQ(stereo.Sample(1, 0), 0.3f);
    EXPECT_FLOAT_EQ(stereo.Sample(1, 1), 0.4f);
}

TEST(AudioClip, RejectsMalformedPcm) {
    struct Case {
        int Channels;
        int Rate;
        std::size_t Samples;
    };
    // Each case breaks one rule and keeps the others: no channels, more than two channels, no
    // rate, and a stereo buffer with half a frame at its end. The three-channel case has six
    // samples, two whole frames, so only its channel count can be what is refused.
    for (const Case c : {Case{0, 44100, 4}, Case{3, 44100, 6}, Case{1, 0, 4}, Case{2, 44100, 3}}) {
        SCOPED_TRACE(testing::Message() << c.Channels << " ch, " << c.Rate << " Hz, " << c.Samples << " samples");
        // The constructor has to throw, and the message has to carry the clip's name in quotes so
        // that a bad asset can be found from the error alone.
        try {
            AudioClip("bad", c.Channels, c.Rate, std::vector<float>(c.Samples));
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find("'bad'"), std::string::npos) << e.what();
        }
    }
}

namespace {
// Every value tells its own frame and channel: Ramp(3, 2, 2) is 3, 3.5, 4, 4.5. Such halves are
// exact in a float, so whole vectors can be compared with ==.
std::vector<float> Ramp(int from, int count, int channels) {
    std::vector<float> out;
    for (int f = from; f < from + count; ++f)
        for (int c = 0; c < channels; ++c) out.push_back(static_cast<float>(f) + 0.5f * static_cast<float>(c));
    return out;
}
}  // namespace

TEST(PcmCapture, KeepsTheNewestFramesInOrder) {
    PcmCapture capture(2, 10, 1.0);  // ten frames
    // Writes of every size: shorter than the ring, across its end, longer than it.
    int next = 0;
    // The running totals are 3, 7, 13, 14, 39 and 41. The write of six crosses the end of the
    // ten-frame ring, and the write of 25 overruns it more than twice, so only its last ten frames
    // may remain.
    for (int count : {3, 4, 6, 1, 25, 2}) {
        capture.Write(Ramp(next, count, 2));
        next += count;
        SCOPED_TRACE(next);
        ASSERT_EQ(capture.TotalFrames(), next);
        ASSERT_EQ(capture.KeptFrames(), std::min(next, 10));
        const int kept = static_cast<int>(capture.KeptFrames());
        // The oldest kept frame must come first wherever the ring's write position stands. After
        // the total of 13, that means frames 3 to 12.
        EXPECT_EQ(capture.Samples(), Ramp(next - kept, kept, 2));
    }
    // Frames are addressed by their number since the first write, not by their place in the ring.
    // With 41 written, frames 31 to 40 are readable.
    EXPECT_EQ(capture.FirstKeptFrame(), next - 10);
    EXPECT_FLOAT_EQ(capture.At(next - 1, 1), static_cast<float>(next - 1) + 0.5f);
    // The ramp held 30 at this frame, so a zero can only mean that the frame is out of range.
    // Reading there is allowed and gives silence.
    EXPECT_EQ(capture.At(next - 11, 0), 0.0f);  // dropped
    EXPECT_EQ(capture.At(next, 0), 0.0f);       // not yet written
    std::vector<float> part;
    // Ten frames are asked for from 38 on, but only 38, 39 and 40 exist, so the result is
    // shortened and not padded with zeros.
    capture.CopyFrames(next - 3, 10, part);  // clipped at the end
    EXPECT_EQ(part, Ramp(next - 3, 3, 2));
}

TEST(PcmCapture, ZeroSecondsKeepsNothingButCounts) {
    PcmCapture capture(1, 44100, 0.0);
    // The total still has to advance by 735 when there is no room to keep even one frame.
    capture.Write(std::vector<float>(735, 0.5f));
    EXPECT_EQ(capture.TotalFrames(), 735);
    EXPECT_EQ(capture.KeptFrames(), 0);
    EXPECT_TRUE(capture.Samples().empty());
}

namespace {
// Little-endian, as RIFF files are. The top byte is widened to unsigned before its shift, because
// a byte of 128 or more shifted by 24 would not fit a signed int.
std::uint32_t Read32(const std::vector<unsigned char>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
// The cast to a signed type brings negative samples back: 0xC000 reads as -16384.
std::int16_t Read16(const std::vector<unsigned char>& b, std::size_t at) {
    return static_cast<std::int16_t>(b[at] | b[at + 1] << 8);
}
}  // namespace

TEST(WavWriter, WritesSixteenBitPcmAndClipsOverload) {
    const std::vector<float> samples{0.0f, 0.5f, -0.5f, 1.0f, 2.0f, -3.0f};  // three stereo frames
    const std::vector<unsigned char> bytes = WavWriter::Encode(samples, 2, 22050);
    // A 44-byte header and six samples of two bytes each.
    ASSERT_EQ(bytes.size(), 44u + 12u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    // The RIFF size leaves out the tag and the size field itself, the first eight bytes of the
    // file.
    EXPECT_EQ(Read32(bytes, 4), 36u + 12u);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(Read16(bytes, 20), 1);           // PCM
    EXPECT_EQ(Read16(bytes, 22), 2);           // channels
    EXPECT_EQ(Read32(bytes, 24), 22050u);      // rate
    EXPECT_EQ(Read32(bytes, 28), 22050u * 4);  // bytes per second
    EXPECT_EQ(Read16(bytes, 32), 4);           // block align
    EXPECT_EQ(Read16(bytes, 34), 16);          // bits
    EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
    EXPECT_EQ(Read32(bytes, 40), 12u);
    // Full scale is 32767 on both sides: 0.5 gives 16383.5, rounded to 16384, while 2.0 and -3.0
    // are held at ±32767 and do not wrap round.
    const std::int16_t expected[] = {0, 16384, -16384, 32767, 32767, -32767};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(Read16(bytes, 44 + 2 * i), expected[i]) << i;

    const std::string path = testing::TempDir() + "audio_clip_test.wav";
    ASSERT_TRUE(WavWriter::Write(path, AudioClip("c", 2, 22050, samples)));
    std::ifstream file(path, std::ios::binary);
    // The extra parentheses round the first argument keep this from being parsed as a function
    // declaration.
    const std::vector<unsigned char> written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, bytes);
    std::remove(path.c_str());
    EXPECT_FALSE(WavWriter::Write("/nonexistent-dir/x.wav", samples, 2, 22050));
}

// A clip made in the background: its length is there at once (the game waits
// on it), its samples only once delivered, and a mix before that is silent.
TEST(AudioClip, LateClipKnowsItsLengthAndSoundsOnlyOnceDelivered) {
    const std::shared_ptr<AudioClip> late = AudioClip::CreateLate("late", 1, 100, 50);
    EXPECT_FALSE(late->ready());
    EXPECT_EQ(late->frames(), 50);
    EXPECT_FLOAT_EQ(late->length(), 0.5f);
    EXPECT_TRUE(late->samples().empty());

    AudioVoice voice;
    voice.Clip = late;
    // Eight frames on two channels fill the sixteen samples of the buffer.
    voice.Frames = 8;
    voice.Active = true;
    std::vector<float> out(16, 0.0f);
    VoiceMixer::Mix(voice, out, 2);
    EXPECT_EQ(std::count(out.begin(), out.end(), 0.0f), 16) << "a clip still being made mixes as silence";

    // A refused delivery must leave the clip waiting, so that the right one can still follow
    // below.
    EXPECT_FALSE(late->Deliver(std::vector<float>(49, 0.5f))) << "a count other than its length";
    EXPECT_FALSE(late->ready());
    ASSERT_TRUE(late->Deliver(std::vector<float>(50, 0.5f)));
    EXPECT_TRUE(late->ready());
    EXPECT_EQ(late->samples().size(), 50u);
    EXPECT_FALSE(late->Deliver(std::vector<float>(50, 0.25f))) << "delivered once only";
    EXPECT_FLOAT_EQ(late->Sample(10, 0), 0.5f);
    // Nothing on the voice is set again between the two mixes. The delivery alone makes it sound.
    VoiceMixer::Mix(voice, out, 2);
    EXPECT_GT(*std::max_element(out.begin(), out.end()), 0.1f);

    AudioClip whole("whole", 1, 100, std::vector<float>(4, 0.1f));
    EXPECT_TRUE(whole.ready());
    // Four samples match the clip's length, so this is refused because the clip is already whole
    // and not because of the count.
    EXPECT_FALSE(whole.Deliver(std::vector<float>(4))) << "a whole clip takes no delivery";
    EXPECT_THROW(AudioClip::CreateLate("bad", 3, 100, 10), std::invalid_argument);
}
