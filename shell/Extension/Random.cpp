/*
 * Draws distinct integers by drawing again whenever a value is already in the result. Counts
 * larger than the range are refused first, because the loop could never finish for them.
 */
#include "shell/Extension/Random.h"

#include <cstdint>
#include <stdexcept>

#include "platform/random/Random.h"

namespace Extension {

std::vector<int> Random::GetUniqueIntArray(int minValue, int maxValue, int count) {
    if (count < 0) throw std::runtime_error("The required number of items must not be negative.");
    // 64-bit: the width of a range like [INT_MIN, INT_MAX) does not fit an int.
    if (std::int64_t{maxValue} - minValue < count)
        throw std::runtime_error("The required unique number of items exceeds the number of possible items.");
    std::vector<int> values(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < values.size(); ++i) {
        int value = 0;
        bool taken = true;
        while (taken) {
            value = Platform::Random::Range(minValue, maxValue);
            taken = false;
            // Only the first i slots hold drawn values; the zeros behind them must not count as
            // taken. Example: for [0, 3) with 2 and 0 drawn, the third slot redraws until it gets
            // 1.
            for (std::size_t j = 0; j < i && !taken; ++j) taken = values[j] == value;
        }
        values[i] = value;
    }
    return values;
}

}  // namespace Extension
