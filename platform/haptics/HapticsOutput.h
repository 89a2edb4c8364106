#pragma once
// Where haptic requests go: a device (a game controller's rumble in the
// windowed game) or nowhere. Haptics has clamped the values before they get here.

#include "platform/haptics/HapticFallback.h"

namespace Platform {

class HapticsOutput {
public:
    virtual ~HapticsOutput() = default;
    virtual void HeavyImpact() = 0;
    // intensity and sharpness in [0, 1]; duration in seconds, >= 0.
    virtual void Continuous(float intensity, float sharpness, float duration, HapticFallback fallback) = 0;
    virtual void Stop() = 0;
};

}  // namespace Platform
