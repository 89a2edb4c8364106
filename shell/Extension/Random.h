#pragma once
// Random helpers of the game on top of the engine's one random source.

#include <vector>

namespace Extension {

class Random {
public:
    // `count` distinct integers from [minValue, maxValue), in the order drawn.
    // Throws std::runtime_error when the range holds fewer than `count` values;
    // a count equal to the range gives a permutation of it.
    static std::vector<int> GetUniqueIntArray(int minValue, int maxValue, int count);
};

}  // namespace Extension
