/*
 * Draws samples as a picture with time running to the right, pitch upwards and loudness as colour.
 * Each column windows a slice of the clip, runs it through the in-place transform and keeps the
 * magnitudes; each row then picks one of them by its frequency, on a logarithmic scale from 40 Hz
 * to 16 kHz.
 */
#include "Spectrogram.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace RenderAssets {
namespace {

// Must stay a power of two, because Fft halves and doubles its way through the data.
constexpr int WindowSize = 1024;

void Fft(std::vector<std::complex<float>>& a) {
    const std::size_t n = a.size();
    // Puts the elements in bit-reversed order; of 8, index 1 trades places with 4 and 3 with 6.
    // Testing i < j swaps each pair once, as a second swap would undo the first.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const float angle = -2.0f * std::numbers::pi_v<float> / static_cast<float>(len);
        const std::complex<float> step(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<float> w(1.0f);
            for (std::size_t k = 0; k < len / 2; ++k) {
                const auto u = a[i + k];
                const auto v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

// Black, purple, orange, pale yellow: quiet to loud.
void Colour(float level, std::uint8_t* out) {
    static constexpr float Stops[5][3] = {{0, 0, 0}, {60, 10, 100}, {190, 40, 80}, {250, 150, 30}, {255, 250, 200}};
    const float x = std::clamp(level, 0.0f, 1.0f) * 4.0f;
    // A level of 1 gives x = 4; capping i at 3 leaves f = 1, which lands on the last stop without
    // reading past the table.
    const int i = std::min(static_cast<int>(x), 3);
    const float f = x - static_cast<float>(i);
    for (int k = 0; k < 3; ++k) out[k] = static_cast<std::uint8_t>(Stops[i][k] + (Stops[i + 1][k] - Stops[i][k]) * f);
    out[3] = 255;
}

}  // namespace

Picture Spectrogram(std::span<const float> samples, int sampleRate, int height) {
    Picture pic;
    // Short clips get a finer hop so that a knock is as wide as a breath.
    const int Hop = std::clamp(static_cast<int>(samples.size()) / 480, 16, 256);
    // A clip of 48000 samples gets a hop of 100 and 480 columns; an empty one still gets a single
    // column.
    const int columns = std::max(1, static_cast<int>(samples.size()) / Hop);
    pic.Width = columns;
    pic.Height = height;
    pic.Rgba.assign(static_cast<std::size_t>(columns * height * 4), 0);
    std::vector<std::complex<float>> frame(WindowSize);
    std::vector<float> magnitude(WindowSize / 2);
    const float lo = std::log(40.0f), hi = std::log(16000.0f);
    for (int c = 0; c < columns; ++c) {
        const long centre = static_cast<long>(c) * Hop;
        for (int i = 0; i < WindowSize; ++i) {
            // The slice is centred on the column's moment, and whatever falls outside the clip
            // reads as silence.
            const long at = centre + i - WindowSize / 2;
            const float x =
                at >= 0 && at < static_cast<long>(samples.size()) ? samples[static_cast<std::size_t>(at)] : 0.0f;
            const float w =
                0.5f - 0.5f * std::cos(2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / WindowSize);
            frame[static_cast<std::size_t>(i)] = x * w;
        }
        Fft(frame);
        for (int k = 0; k < WindowSize / 2; ++k)
            magnitude[static_cast<std::size_t>(k)] = std::abs(frame[static_cast<std::size_t>(k)]);
        for (int row = 0; row < height; ++row) {
            const float f = std::exp(lo + (hi - lo) * (static_cast<float>(row) + 0.5f) / static_cast<float>(height));
            // At 48000 Hz, 1000 Hz gives 21.33 and so bin 21. Frequencies above half the sample
            // rate stay on the last bin.
            const auto bin = static_cast<std::size_t>(std::clamp(f * WindowSize / static_cast<float>(sampleRate), 0.0f,
                                                                 static_cast<float>(WindowSize / 2 - 1)));
            // A full-scale sine centred on a bin peaks at a quarter of the window size under this
            // window, so it reads as 0 dB.
            const float db = 20.0f * std::log10(magnitude[bin] / (WindowSize / 4.0f) + 1e-9f);
            const int y = height - 1 - row;
            Colour((db + 90.0f) / 90.0f, &pic.Rgba[static_cast<std::size_t>((y * columns + c) * 4)]);
        }
    }
    return pic;
}

}  // namespace RenderAssets
