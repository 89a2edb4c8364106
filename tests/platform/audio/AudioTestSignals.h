#pragma once
// Test signals and measurements on mixed PCM.

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace AudioTest {

inline std::shared_ptr<const Platform::AudioClip> Constant(std::string name, double seconds, float amplitude,
                                                           int rate = 44100, int channels = 1) {
    const auto frames = static_cast<std::size_t>(std::llround(seconds * rate));
    return Platform::AudioClip::Create(std::move(name), channels, rate,
                                       std::vector<float>(frames * static_cast<std::size_t>(channels), amplitude));
}

// Starts at its peak so that the first and last samples are clearly not silence.
inline std::shared_ptr<const Platform::AudioClip> Cosine(std::string name, double frequency, double seconds,
                                                         float amplitude, int rate = 44100) {
    const auto frames = static_cast<std::size_t>(std::llround(seconds * rate));
    std::vector<float> samples(frames);
    for (std::size_t i = 0; i < frames; ++i)
        samples[i] = amplitude *
                     static_cast<float>(std::cos(2.0 * std::numbers::pi * frequency * static_cast<double>(i) / rate));
    return Platform::AudioClip::Create(std::move(name), 1, rate, std::move(samples));
}

// A rising ramp from 0.1 to 0.9: any gap, repeat or skip in playback shows as a
// sample that differs from the clip's.
inline std::shared_ptr<const Platform::AudioClip> Saw(std::string name, int frames, int rate = 44100) {
    std::vector<float> samples(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i)
        samples[static_cast<std::size_t>(i)] = 0.1f + 0.8f * static_cast<float>(i) / static_cast<float>(frames);
    return Platform::AudioClip::Create(std::move(name), 1, rate, std::move(samples));
}

// One channel of interleaved PCM.
inline std::vector<float> Channel(std::span<const float> interleaved, int channels, int channel) {
    std::vector<float> out;
    const auto stride = static_cast<std::size_t>(channels);
    for (std::size_t i = static_cast<std::size_t>(channel); i < interleaved.size(); i += stride)
        out.push_back(interleaved[i]);
    return out;
}

struct Span {
    std::int64_t First = -1;  // first frame louder than the threshold, -1 when all silent
    std::int64_t Last = -1;
    std::int64_t Length() const { return First < 0 ? 0 : Last - First + 1; }
};

inline Span Sounding(std::span<const float> mono, float threshold = 1e-6f) {
    Span span;
    for (std::size_t i = 0; i < mono.size(); ++i)
        if (std::fabs(mono[i]) > threshold) {
            if (span.First < 0) span.First = static_cast<std::int64_t>(i);
            span.Last = static_cast<std::int64_t>(i);
        }
    return span;
}

// Frequency from the number of upward zero crossings in [first, first + count).
inline double Frequency(std::span<const float> mono, std::size_t first, std::size_t count, int rate) {
    int crossings = 0;
    std::size_t firstCrossing = 0, lastCrossing = 0;
    for (std::size_t i = first + 1; i < first + count && i < mono.size(); ++i)
        if (mono[i - 1] < 0.0f && mono[i] >= 0.0f) {
            if (crossings == 0) firstCrossing = i;
            lastCrossing = i;
            ++crossings;
        }
    if (crossings < 2) return 0.0;
    return (crossings - 1) * static_cast<double>(rate) / static_cast<double>(lastCrossing - firstCrossing);
}

}  // namespace AudioTest
