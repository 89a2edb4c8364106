#pragma once
// The synthesiser's own random stream (SplitMix64). Recipes carry their seeds,
// so a recipe gives the same samples and pixels on every run, and rendering
// never draws from the game's random source.

#include <cstdint>

namespace Platform {

class SynthRandom {
public:
    explicit SynthRandom(std::uint64_t seed) : _state(seed) {}

    static std::uint64_t Mix(std::uint64_t a, std::uint64_t b) {
        SynthRandom r(a * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull));
        return r.Next();
    }

    std::uint64_t Next() {
        std::uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // [0, 1)
    float Unit() { return static_cast<float>(Next() >> 40) * (1.0f / 16777216.0f); }
    // [-1, 1)
    float Signed() { return Unit() * 2.0f - 1.0f; }

private:
    std::uint64_t _state;
};

}  // namespace Platform
