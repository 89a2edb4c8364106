/*
 * Turns absolute clock readings into frame durations; a reading that has not advanced gives zero
 * and still becomes the new baseline.
 */
#include "platform/window/FrameClock.h"

namespace Platform {

float FrameClock::Tick(double nowSeconds) {
    if (!_started) {
        _started = true;
        _last = nowSeconds;
        return FirstFrameTime;
    }
    const double elapsed = nowSeconds - _last;
    _last = nowSeconds;
    if (elapsed <= 0.0) return 0.0f;
    return elapsed > MaxFrameTime ? MaxFrameTime : static_cast<float>(elapsed);
}

}  // namespace Platform
