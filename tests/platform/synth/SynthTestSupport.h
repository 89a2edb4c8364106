#pragma once
// Measurements of rendered clips and pictures, and one-line recipe rendering.

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <filesystem>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/synth/PictureRecipe.h"
#include "platform/synth/PictureSynth.h"
#include "platform/synth/SoundRecipe.h"
#include "platform/synth/SoundSynth.h"

namespace SynthTest {

constexpr int Rate = Platform::SoundRecipe::SampleRate;

inline std::filesystem::path ContentDir() { return ZC_CONTENT_DIR; }

inline std::vector<float> RenderSound(const std::string& json) {
    return Platform::SoundSynth::Render(Platform::SoundRecipe::Parse(nlohmann::json::parse(json), "test", "test.json"));
}

struct Pixels {
    int Width = 0, Height = 0;
    std::vector<std::uint8_t> Rgba;
    const std::uint8_t* At(int x, int y) const { return &Rgba[static_cast<std::size_t>((y * Width + x) * 4)]; }
    int Alpha(int x, int y) const { return At(x, y)[3]; }
    // Share of pixels with any ink.
    double Coverage() const {
        std::size_t inked = 0;
        for (std::size_t i = 3; i < Rgba.size(); i += 4) inked += Rgba[i] > 8;
        return static_cast<double>(inked) / (static_cast<double>(Rgba.size()) / 4.0);
    }
    // Sum of alpha as a count of fully covered pixels.
    double Area() const {
        double sum = 0.0;
        for (std::size_t i = 3; i < Rgba.size(); i += 4) sum += Rgba[i] / 255.0;
        return sum;
    }
};

inline Pixels RenderPicture(const std::string& json) {
    const auto recipe = Platform::PictureRecipe::Parse(nlohmann::json::parse(json), "test", "test.json");
    return {recipe.Width, recipe.Height, Platform::PictureSynth::Render(recipe)};
}

inline float Peak(std::span<const float> s) {
    float p = 0.0f;
    for (float x : s) p = std::max(p, std::abs(x));
    return p;
}

inline float Rms(std::span<const float> s) {
    if (s.empty()) return 0.0f;
    double e = 0.0;
    for (float x : s) e += static_cast<double>(x) * x;
    return static_cast<float>(std::sqrt(e / static_cast<double>(s.size())));
}

// Sign changes per second: a rough measure of where a sound's energy sits.
inline float ZeroCrossingRate(std::span<const float> s) {
    std::size_t crossings = 0;
    for (std::size_t i = 1; i < s.size(); ++i) crossings += (s[i - 1] < 0.0f) != (s[i] < 0.0f);
    return static_cast<float>(crossings) * Rate / static_cast<float>(std::max<std::size_t>(s.size(), 1));
}

// Energy-weighted mean frequency (Hz) from 40 Hz to 10 kHz of up to 16384 samples
// from the middle of the clip.
inline float SpectralCentroid(std::span<const float> s) {
    std::size_t n = 1;
    while (n * 2 <= std::min<std::size_t>(s.size(), 16384)) n *= 2;
    const std::span<const float> part = s.subspan((s.size() - n) / 2, n);
    std::vector<std::complex<double>> a(n);
    for (std::size_t i = 0; i < n; ++i)
        a[i] = part[i] *
               (0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n - 1)));
    for (std::size_t i = 1, j = 0; i < n; ++i) {  // iterative radix-2 FFT
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2.0 * std::numbers::pi / static_cast<double>(len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w(1.0);
            for (std::size_t k = 0; k < len / 2; ++k, w *= step) {
                const auto u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
    double weighted = 0.0, total = 0.0;
    for (std::size_t k = 1; k < n / 2; ++k) {
        const double f = static_cast<double>(k) * Rate / static_cast<double>(n);
        if (f < 40.0 || f > 10000.0) continue;
        const double power = std::norm(a[k]);
        weighted += power * f;
        total += power;
    }
    return total > 0.0 ? static_cast<float>(weighted / total) : 0.0f;
}

inline std::span<const float> Window(std::span<const float> s, float fromSeconds, float toSeconds) {
    const auto a = std::min(s.size(), static_cast<std::size_t>(fromSeconds * Rate));
    const auto b = std::min(s.size(), static_cast<std::size_t>(toSeconds * Rate));
    return s.subspan(a, b - a);
}

// The value below which `share` of |x[i] - x[i-1]| (order 1) or of the second differences (order 2) lie.
inline float DifferencePercentile(std::span<const float> s, int order, float share) {
    std::vector<float> d;
    for (std::size_t i = static_cast<std::size_t>(order); i < s.size(); ++i)
        d.push_back(order == 1 ? std::abs(s[i] - s[i - 1]) : std::abs(s[i] - 2.0f * s[i - 1] + s[i - 2]));
    if (d.empty()) return 0.0f;
    const auto k = static_cast<std::size_t>(share * static_cast<float>(d.size() - 1));
    std::nth_element(d.begin(), d.begin() + static_cast<std::ptrdiff_t>(k), d.end());
    return d[k];
}

struct Seam {
    float Jump;  // |first - last|
    float Bend;  // the larger second difference of the two that straddle the wrap
};

// Level (dB) of the 2 ms around the wrap against the 18 ms around those: a loop
// that fades out and in again to hide its seam shows a dip here.
inline float WrapDipDb(std::span<const float> s) {
    const std::size_t n = s.size(), near = Rate / 1000, wide = Rate / 100;
    double inner = 0.0, outer = 0.0;
    for (std::size_t i = 0; i < wide; ++i) {
        const double a = s[i], b = s[n - 1 - i];
        (i < near ? inner : outer) += a * a + b * b;
    }
    const double innerRms = std::sqrt(inner / (2.0 * near));
    const double outerRms = std::sqrt(outer / (2.0 * (wide - near)));
    return static_cast<float>(20.0 * std::log10(innerRms / outerRms));
}

inline Seam LoopSeam(std::span<const float> s) {
    const std::size_t n = s.size();
    const float before = std::abs(s[0] - 2.0f * s[n - 1] + s[n - 2]);
    const float after = std::abs(s[1] - 2.0f * s[0] + s[n - 1]);
    return {std::abs(s[0] - s[n - 1]), std::max(before, after)};
}

}  // namespace SynthTest
