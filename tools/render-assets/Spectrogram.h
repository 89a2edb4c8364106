#pragma once
// A picture of a sound: time left to right, frequency bottom to top on a
// logarithmic scale from 40 Hz to 16 kHz, level as colour. It shows at a glance
// whether a loop is steady, a knock is short and where a voice's formants sit.

#include <cstdint>
#include <span>
#include <vector>

namespace RenderAssets {

struct Picture {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Rgba;
};

Picture Spectrogram(std::span<const float> samples, int sampleRate, int height = 256);

}  // namespace RenderAssets
