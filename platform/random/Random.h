#pragma once
// The engine's one random source. Every draw of the game goes through it, so a
// run with the same seed, frame time and input repeats to the bit.

#include <cstdint>

namespace Platform {

class Random {
public:
    static void Seed(std::uint64_t seed);
    static std::uint64_t CurrentSeed() { return _seed; }
    // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Uniform float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    static float Value();  // [0, 1]
    static std::uint64_t NextBits();

private:
    static inline std::uint64_t _seed = 1;
    static inline std::uint64_t _state[4] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull,
                                             0x2545F4914F6CDD1Dull};
};

}  // namespace Platform
