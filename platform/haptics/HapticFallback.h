#pragma once
// The pulse a device plays when it cannot play a continuous vibration with
// intensity and sharpness (most rumble motors and older phones cannot).

#include <string_view>

namespace Platform {

enum class HapticFallback {
    None,
    Selection,
    LightImpact,
    MediumImpact,
    HeavyImpact,
    Success,
    Warning,
    Failure,
};

std::string_view HapticFallbackName(HapticFallback fallback);

}  // namespace Platform
