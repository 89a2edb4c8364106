/*
 * Adds one voice's clip to an interleaved float buffer, with a short gain ramp at the start of the
 * mix. Mix() checks the voice and picks a template for the channel counts; MixVoice() then chooses
 * between a straight copy and linear interpolation. Samples are added, not stored, so the caller
 * clears the buffer once and mixes voices into it in turn. The voice is only read: moving its
 * position on is left to the caller.
 */
#include "platform/audio/VoiceMixer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Platform {
namespace {

// Linear gain change over the first Length output frames, so that a new gain does not click.
struct Ramp {
    float From;
    float To;
    int Length;  // 0: constant gain To
    float At(int i) const {
        // Counting from i + 1 makes the first frame already move and the last one land on To: from
        // 0 to 1 over 4 frames gives 0.25, 0.5, 0.75, 1. Length 0 never reaches the division.
        return i < Length ? From + (To - From) * static_cast<float>(i + 1) / static_cast<float>(Length) : To;
    }
};

// A mono clip goes to both output channels at full gain. Stereo into mono takes the average, so a
// sound equal on both sides keeps its level.
template <int ClipChannels, int OutChannels>
inline void AddFrame(const float* s, float gain, float* o) {
    if constexpr (ClipChannels == 1) {
        o[0] += s[0] * gain;
        if constexpr (OutChannels == 2) o[1] += s[0] * gain;
    } else if constexpr (OutChannels == 2) {
        o[0] += s[0] * gain;
        o[1] += s[1] * gain;
    } else {
        o[0] += 0.5f * (s[0] + s[1]) * gain;
    }
}

// Straight copy: read head on a whole frame, one clip frame per output frame.
// Runs up to the clip's end at constant gain are plain loops the compiler vectorises.
template <int ClipChannels, int OutChannels>
void MixAligned(const float* clip, std::int64_t clipFrames, std::int64_t start, bool loop, int frames, const Ramp& ramp,
                float* out) {
    std::int64_t at = start;
    int i = 0;
    while (i < frames) {
        if (at >= clipFrames) {
            if (!loop) return;
            at = 0;
        }
        // Each run ends at the clip's end or the output's, whichever is nearer. A looping clip of
        // 100 frames read from 90 for 256 frames gives runs of 10, 100, 100 and 46.
        const int run = static_cast<int>(std::min<std::int64_t>(frames - i, clipFrames - at));
        const float* s = clip + at * ClipChannels;
        float* o = out + static_cast<std::ptrdiff_t>(i) * OutChannels;
        int k = 0;
        // The ramp counts output frames, hence i + k: it carries on across a loop seam instead of
        // starting again.
        for (; k < run && i + k < ramp.Length; ++k)
            AddFrame<ClipChannels, OutChannels>(s + k * ClipChannels, ramp.At(i + k), o + k * OutChannels);
        const float gain = ramp.To;
        for (; k < run; ++k) AddFrame<ClipChannels, OutChannels>(s + k * ClipChannels, gain, o + k * OutChannels);
        i += run;
        at += run;
    }
}

template <int ClipChannels, int OutChannels>
void MixResampled(const float* clip, std::int64_t clipFrames, double position, double step, bool loop, int frames,
                  const Ramp& ramp, float* out) {
    const double length = static_cast<double>(clipFrames);
    for (int i = 0; i < frames; ++i) {
        double pos;
        if (loop) {
            pos = position;
            position += step;
            // fmod rather than one subtraction, because a step can be longer than a short clip.
            if (position >= length) position = std::fmod(position, length);
        } else {
            // Computed, not accumulated, so it matches the module's count of frames left.
            pos = position + step * i;
        }
        std::int64_t index = static_cast<std::int64_t>(pos);
        if (index >= clipFrames) {
            if (!loop) return;
            index = clipFrames - 1;
        }
        const float frac = static_cast<float>(pos - static_cast<double>(index));
        std::int64_t next = index + 1;
        // The last frame blends into frame 0 when looping, so the seam is smooth; otherwise it
        // blends with itself. At position 99.25 in a looping clip of 100 frames, the result is
        // three quarters of frame 99 and one quarter of frame 0.
        if (next >= clipFrames) next = loop ? 0 : clipFrames - 1;
        const float gain = ramp.At(i);
        const float* a = clip + index * ClipChannels;
        const float* b = clip + next * ClipChannels;
        float* o = out + static_cast<std::ptrdiff_t>(i) * OutChannels;
        if constexpr (ClipChannels == 1) {
            const float x = (a[0] + (b[0] - a[0]) * frac) * gain;
            o[0] += x;
            if constexpr (OutChannels == 2) o[1] += x;
        } else {
            const float l = (a[0] + (b[0] - a[0]) * frac) * gain;
            const float r = (a[1] + (b[1] - a[1]) * frac) * gain;
            if constexpr (OutChannels == 2) {
                o[0] += l;
                o[1] += r;
            } else {
                o[0] += 0.5f * (l + r);
            }
        }
    }
}

template <int ClipChannels, int OutChannels>
void MixVoice(const AudioVoice& voice, int frames, const Ramp& ramp, float* out) {
    const AudioClip& clip = *voice.Clip;
    const float* data = clip.samples().data();
    const double whole = std::floor(voice.Position);
    // The exact comparison is intended: from position 10.5 even a step of 1 falls between frames
    // every time and needs interpolation.
    if (voice.Step == 1.0 && whole == voice.Position)
        MixAligned<ClipChannels, OutChannels>(data, clip.frames(), static_cast<std::int64_t>(whole), voice.Loop, frames,
                                              ramp, out);
    else
        MixResampled<ClipChannels, OutChannels>(data, clip.frames(), voice.Position, voice.Step, voice.Loop, frames,
                                                ramp, out);
}

}  // namespace

// The check for an empty clip also protects MixAligned(), whose loop would never advance on a
// looping clip without frames. outChannels must be 1 or 2.
void VoiceMixer::Mix(const AudioVoice& voice, std::span<float> out, int outChannels) {
    // A late clip still being made is silent; the voice keeps its time all the same.
    if (!voice.Clip || !voice.Clip->ready() || voice.Clip->frames() == 0 || voice.Frames <= 0) return;
    // A voice with fewer frames than the buffer leaves the rest of it untouched.
    const int frames = std::min(voice.Frames, static_cast<int>(out.size()) / outChannels);
    // Equal gains skip the ramp. Otherwise it is cut to the length of the mix, so even a mix
    // shorter than RampFrames ends at the new gain.
    const Ramp ramp{voice.PreviousGain, voice.Gain,
                    voice.PreviousGain == voice.Gain ? 0 : std::min(RampFrames, frames)};
    float* o = out.data();
    if (voice.Clip->channels() == 1) {
        if (outChannels == 2) MixVoice<1, 2>(voice, frames, ramp, o);
        else MixVoice<1, 1>(voice, frames, ramp, o);
    } else {
        if (outChannels == 2) MixVoice<2, 2>(voice, frames, ramp, o);
        else MixVoice<2, 1>(voice, frames, ramp, o);
    }
}

}  // namespace Platform
