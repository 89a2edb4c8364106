#include "platform/window/FixedStep.h"

#include <algorithm>
#include <cmath>

namespace Platform {

int FixedStep::Advance(float frameTime) {
    if (frameTime > 0.0f) _carried += static_cast<double>(frameTime);
    // A hair of tolerance: sixty 1/60 s frames are sixty steps, not fifty-nine
    // with a rounding error left over.
    const double step = static_cast<double>(_step);
    const double steps = std::floor((_carried + step * 1e-6) / step);
    if (steps < 1.0) return 0;
    _carried = std::max(0.0, _carried - steps * step);
    return static_cast<int>(steps);
}

}  // namespace Platform
