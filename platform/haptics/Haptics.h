#pragma once
// Vibration for the game: a heavy-impact pulse, a continuous vibration that
// ends by itself after its duration (the game renews it every held frame), and
// its stop. Every request reaches the output. The event log gets one "haptic"
// entry ("heavy", "continuous", "stop"; the value is the intensity) per pulse,
// per continuous vibration and per stop that ends one, whatever the output: a
// renewal before the vibration has run out (by unscaled time), with the same
// intensity, sharpness and fallback, is the same vibration, and a stop while
// nothing plays is not logged.

#include <memory>

#include "platform/haptics/HapticFallback.h"
#include "platform/haptics/HapticsOutput.h"

namespace Platform {

class Haptics {
public:
    static void HeavyImpact();
    // intensity and sharpness are clamped to [0, 1] (NaN counts as 0);
    // duration is in seconds, a negative or non-finite one counts as 0.
    static void Continuous(float intensity, float sharpness, float duration, HapticFallback fallback);
    static void Stop();

    // Replaces the output; null puts the default (log only) back.
    static void SetOutput(std::unique_ptr<HapticsOutput> output);
    static HapticsOutput& Output();
};

}  // namespace Platform
