// The sound vocabulary on small recipes: each test renders a few layers and
// measures the one property the feature is for.

#include <gtest/gtest.h>

#include "SynthTestSupport.h"
#include "platform/synth/Curve.h"
#include "platform/synth/SynthError.h"

namespace {

using namespace SynthTest;

// Renders short recipes written as JSON text and measures the samples. Zero crossings stand for
// pitch or brightness, RMS over a time window for level, and the spectral centroid for tone
// colour. Since a clip is scaled to its authored peak, most checks compare windows of one clip or
// two renders with each other rather than absolute levels. The envelope and the note names are
// tested directly, without a render.
TEST(SoundSynth, OscillatorsSoundAtTheirPitch) {
    for (const char* source : {"sine", "triangle", "square", "saw"}) {
        const auto s = RenderSound(std::string(R"({"length": 1, "layers": [{"source": ")") + source +
                                   R"(", "pitch": 441, "envelope": "flat"}]})");
        // Two sign changes per cycle.
        EXPECT_NEAR(ZeroCrossingRate(Window(s, 0.1f, 0.9f)), 882.0f, 15.0f) << source;
    }
}

TEST(SoundSynth, NoteNamesGiveEqualTemperedPitches) {
    struct Case {
        const char* Note;
        double Hz;
    };
    // C4 lies nine semitones below A4: 440 x 2^(-9/12) = 261.626. A sharp and the flat of the note
    // above it must agree, and the octave may be negative.
    for (const Case& c : {Case{"A4", 440.0}, Case{"C4", 261.626}, Case{"C#4", 277.183}, Case{"Db4", 277.183},
                          Case{"A0", 27.5}, Case{"G7", 3135.96}, Case{"C-1", 8.176}})
        EXPECT_NEAR(Platform::Curve::NoteFrequency(c.Note), c.Hz, 0.01) << c.Note;
    // A name that cannot be read gives a negative frequency rather than an exception, so callers
    // have to test the sign. Lower case, a missing octave and trailing characters are all
    // rejected.
    for (const char* bad : {"", "H4", "A", "A44", "a4", "A#", "C4x"})
        EXPECT_LT(Platform::Curve::NoteFrequency(bad), 0.0) << bad;
}

TEST(SoundSynth, PitchSweepsRise) {
    const auto s = RenderSound(R"({"length": 1, "layers": [{"source": "sine", "envelope": "flat",
        "pitch": {"from": 200, "to": 1600, "shape": "exp"}}]})");
    const float early = ZeroCrossingRate(Window(s, 0.0f, 0.2f));
    const float late = ZeroCrossingRate(Window(s, 0.8f, 1.0f));
    // The sweep multiplies the pitch by 8 over one second. At 0.1 s, the middle of the early
    // window, it stands at 200 x 8^0.1, about 246 Hz or 492 crossings per second. Around 0.9 s it
    // is near 1300 Hz, some 5.3 times higher, so the factor of 4 below leaves room.
    EXPECT_NEAR(early, 2.0f * 200.0f * std::pow(8.0f, 0.1f), 40.0f);
    EXPECT_GT(late, 4.0f * early);
}

TEST(SoundSynth, FiltersMoveTheEnergy) {
    // The seed is fixed, so every call filters the same noise and a difference in crossings comes
    // from the chain alone.
    auto zcr = [](const char* chain) {
        const auto s = RenderSound(
            std::string(R"({"length": 0.5, "seed": 4, "layers": [{"source": "noise", "envelope": "flat", "chain": [)") +
            chain + "]}]}");
        return ZeroCrossingRate(s);
    };
    const float white = zcr("");
    const float low = zcr(R"({"type": "lowpass", "cutoff": 400})");
    const float lowOnePole = zcr(R"({"type": "lowpass", "cutoff": 400, "order": 1})");
    const float high = zcr(R"({"type": "highpass", "cutoff": 6000})");
    EXPECT_LT(low, 0.2f * white);
    EXPECT_LT(low, lowOnePole);  // the biquad cuts harder than one pole
    EXPECT_LT(lowOnePole, white);
    EXPECT_GT(high, white);
}

TEST(SoundSynth, BandPassesKeepTheirBandOnly) {
    // Equal tones at 1 kHz then 4 kHz through one narrow band at 1 kHz.
    const auto s = RenderSound(R"({"length": 1, "layers": [
        {"source": "sine", "pitch": 1000, "length": 0.5, "envelope": "flat"},
        {"source": "sine", "pitch": 4000, "start": 0.5, "envelope": "flat"}],
        "master": [{"type": "bandpass", "cutoff": 1000, "q": 8}]})");
    // Both tones are in one clip, so scaling to the peak affects them alike and the ratio holds.
    // The windows open 0.1 s after each tone starts, leaving the filter time to settle. A ratio of
    // 0.05 is about 26 dB down.
    EXPECT_LT(Rms(Window(s, 0.6f, 0.95f)), 0.05f * Rms(Window(s, 0.1f, 0.45f)));
}

TEST(SoundSynth, FormantsShapeAVoiceLikeItsVowel) {
    // "i" has its upper formants far above those of "u", "a" its first one high:
    // the same voice sounds brighter or darker.
    auto centroid = [](const char* vowel) {
        // Everything but the vowel is the same in each render, so the centroid moves only with the
        // formants.
        return SpectralCentroid(RenderSound(std::string(R"({"length": 0.5, "layers": [{"source": "saw", "pitch": 110,
            "envelope": "flat", "chain": [{"type": "formant", "vowel": ")") +
                                            vowel + R"("}]}]})"));
    };
    const float u = centroid("u"), a = centroid("a"), i = centroid("i");
    EXPECT_GT(i, 1.5f * u);
    EXPECT_GT(a, 1.2f * u);
}

TEST(SoundSynth, EnvelopesFollowAttackDecaySustainRelease) {
    Platform::SoundEnvelope env;
    env.Attack = 0.1f;
    env.Decay = 0.2f;
    env.Sustain = 0.5f;
    env.Release = 0.2f;
    struct Case {
        float T;
        float Level;
    };
    // For a sounding of 1 s the release starts at 0.8, so 0.9 is halfway down from the sustain:
    // 0.25. Halfway through the decay, at 0.2, the level is 0.75. Times before the start and after
    // the end give zero.
    for (const Case& c : {Case{0.0f, 0.0f}, Case{0.05f, 0.5f}, Case{0.1f, 1.0f}, Case{0.2f, 0.75f}, Case{0.3f, 0.5f},
                          Case{0.6f, 0.5f}, Case{0.9f, 0.25f}, Case{1.0f, 0.0f}, Case{1.2f, 0.0f}, Case{-0.1f, 0.0f}})
        EXPECT_NEAR(env.At(c.T, 1.0f), c.Level, 1e-4f) << "t = " << c.T;
    // A sounding shorter than attack + release shares its time between them: a third
    // rising, two thirds falling.
    EXPECT_NEAR(env.At(0.1f / 6.0f, 0.1f), 0.5f, 1e-4f);
    // In 0.1 s the rise takes 0.0333 s and the fall 0.0667 s. At 0.05 s three quarters of the fall
    // remain, counted from full level and not from the sustain.
    EXPECT_NEAR(env.At(0.05f, 0.1f), 0.75f, 1e-4f);
    EXPECT_GT(env.At(0.09f, 0.1f), 0.0f);
    env.Exponential = true;
    EXPECT_LT(env.At(0.2f, 1.0f), 0.75f);  // falls faster early on
    // The curved decay still has to arrive at the sustain level at the same moment as the straight
    // one.
    EXPECT_NEAR(env.At(0.3f, 1.0f), 0.5f, 1e-4f);
}

TEST(SoundSynth, RepeatsPlaceEachSoundingAtItsInterval) {
    const auto s = RenderSound(R"({"length": 1, "layers": [{"source": "sine", "pitch": 800, "length": 0.05,
        "repeat": {"count": 3, "interval": 0.3, "gain": 0.5}}]})");
    const float first = Rms(Window(s, 0.0f, 0.05f));
    const float second = Rms(Window(s, 0.3f, 0.35f));
    const float third = Rms(Window(s, 0.6f, 0.65f));
    // The first sounding ends at 0.05 s and the second starts at 0.3 s, so this gap has to be
    // silent.
    EXPECT_LT(Rms(Window(s, 0.1f, 0.28f)), 1e-4f);
    EXPECT_LT(Rms(Window(s, 0.7f, 1.0f)), 1e-4f);
    EXPECT_NEAR(second / first, 0.5f, 0.05f);
    // The gain compounds: the third sounding is 0.5 x 0.5 of the first.
    EXPECT_NEAR(third / first, 0.25f, 0.03f);
}

TEST(SoundSynth, RepeatStepsTransposeEachSounding) {
    const auto s = RenderSound(R"({"length": 0.6, "layers": [{"source": "sine", "pitch": 400, "length": 0.2,
        "envelope": "flat", "repeat": {"count": 2, "interval": 0.3, "steps": [0, 12]}}]})");
    // Twelve semitones double the pitch, from 400 to 800 Hz. Both windows cover one whole
    // sounding.
    EXPECT_NEAR(ZeroCrossingRate(Window(s, 0.3f, 0.5f)) / ZeroCrossingRate(Window(s, 0.0f, 0.2f)), 2.0f, 0.05f);
}

TEST(SoundSynth, DelaysEchoAfterTheSoundStops) {
    const auto s = RenderSound(R"({"length": 1, "layers": [{"source": "sine", "pitch": 600, "length": 0.05,
        "chain": [{"type": "delay", "time": 0.4, "feedback": 0.5, "mix": 0.5}]}]})");
    // Nothing may sound between the end of the tone and the first echo at 0.4 s.
    EXPECT_LT(Rms(Window(s, 0.1f, 0.35f)), 1e-4f);
    EXPECT_GT(Rms(Window(s, 0.4f, 0.45f)), 0.2f * Rms(Window(s, 0.0f, 0.05f)));
    EXPECT_GT(Rms(Window(s, 0.8f, 0.85f)), 0.0f);  // the second echo, fed back
}

TEST(SoundSynth, NormalisesToTheAuthoredPeak) {
    for (float db : {-3.0f, -12.0f, 0.0f}) {
        // The two layers have very different gains, so their sum would miss the authored peak
        // unless it were scaled.
        const auto s = RenderSound(
            R"({"length": 0.3, "peak": )" + std::to_string(db) +
            R"(, "layers": [{"source": "noise", "gain": 0.01}, {"source": "saw", "pitch": 90, "gain": 3}]})");
        EXPECT_NEAR(20.0f * std::log10(Peak(s)), db, 0.01f);
    }
}

TEST(SoundSynth, LengthIsExactInSamples) {
    for (double length : {0.01, 0.333, 1.0, 2.71828}) {
        // The layer starts at 0.005 s, which lies inside even the shortest length. Six decimals
        // from to_string are enough to write each of these lengths in full.
        const auto s = RenderSound(R"({"length": )" + std::to_string(length) +
                                   R"(, "layers": [{"source": "sine", "pitch": 300, "start": 0.005}]})");
        EXPECT_EQ(static_cast<long long>(s.size()), std::llround(length * Rate)) << length;
    }
}

TEST(SoundSynth, LoopsBlendTheirSeam) {
    // 97.3 Hz does not fit a whole number of cycles into one second: a plain cut would click.
    const auto loop = RenderSound(R"({"length": 1, "loop": true, "layers": [{"source": "sine", "pitch": 97.3}]})");
    // The same tone with fades and envelope turned off, so that nothing softens the cut. The 0.3
    // of a cycle left over at the end becomes a jump at the wrap, which proves that the
    // measurement can detect a click.
    const auto plain = RenderSound(R"({"length": 1, "fadeIn": 0, "fadeOut": 0,
        "layers": [{"source": "sine", "pitch": 97.3, "envelope": "flat"}]})");
    const float step = DifferencePercentile(loop, 1, 1.0f);
    EXPECT_LE(LoopSeam(loop).Jump, step);
    EXPECT_LE(LoopSeam(loop).Bend, DifferencePercentile(loop, 2, 1.0f) * 1.5f);
    EXPECT_GT(LoopSeam(plain).Jump, 10.0f * DifferencePercentile(plain, 1, 1.0f))
        << "the fixture must click without the blend";
    // The blend keeps the level of a steady tone (no swell or dip across it).
    EXPECT_GT(WrapDipDb(loop), -4.0f);
    // Compares the level just after the wrap with the middle of the clip, which lies away from the
    // seam.
    EXPECT_NEAR(Rms(Window(loop, 0.0f, 0.1f)) / Rms(Window(loop, 0.3f, 0.7f)), 1.0f, 0.05f);
}

TEST(SoundSynth, SeedsMakeNoiseRepeatableAndDistinct) {
    auto render = [](int seed) {
        return RenderSound(R"({"length": 0.2, "seed": )" + std::to_string(seed) +
                           R"(, "layers": [{"source": "noise", "color": "pink"}]})");
    };
    EXPECT_TRUE(render(3) == render(3));
    // Guards against a seed that is ignored, which would still pass the check above.
    EXPECT_FALSE(render(3) == render(4));
}

TEST(SoundSynth, EveryNoiseColourSounds) {
    // Brown sits lowest, white highest; crackle is sparse clicks.
    auto render = [](const char* colour, const char* extra = "") {
        // The colour's closing quote is added after it, so `extra` can append further fields such
        // as a density to the same layer.
        return RenderSound(
            std::string(R"({"length": 0.5, "layers": [{"source": "noise", "envelope": "flat", "color": ")") + colour +
            "\"" + extra + "}]}");
    };
    const auto white = render("white"), pink = render("pink"), brown = render("brown");
    const auto crackle = render("crackle", R"(, "density": 40)");
    EXPECT_GT(ZeroCrossingRate(white), ZeroCrossingRate(pink));
    EXPECT_GT(ZeroCrossingRate(pink), ZeroCrossingRate(brown));
    std::size_t quiet = 0;
    // Each comparison adds 0 or 1, so `quiet` counts the samples close to zero.
    for (float x : crackle) quiet += std::abs(x) < 1e-3f;
    EXPECT_GT(static_cast<double>(quiet) / static_cast<double>(crackle.size()), 0.5) << "crackle is mostly silence";
}

TEST(SoundSynth, SilenceIsAnError) {
    try {
        // A gain of 0 leaves no peak that could be scaled to the authored level, so the render has
        // to report an error instead of returning an empty-sounding clip.
        RenderSound(R"({"length": 0.2, "layers": [{"source": "sine", "pitch": 200, "gain": 0}]})");
        FAIL() << "no error";
    } catch (const Platform::SynthError& e) {
        EXPECT_EQ(e.file(), "test.json");
        EXPECT_NE(std::string(e.what()).find("silence"), std::string::npos) << e.what();
    }
}

}  // namespace
