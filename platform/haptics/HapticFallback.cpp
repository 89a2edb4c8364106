/*
 * Maps a haptic fallback to fixed text; the views point at string literals, so they never dangle.
 */
#include "platform/haptics/HapticFallback.h"

namespace Platform {

std::string_view HapticFallbackName(HapticFallback fallback) {
    switch (fallback) {
        case HapticFallback::None: return "none";
        case HapticFallback::Selection: return "selection";
        case HapticFallback::LightImpact: return "light impact";
        case HapticFallback::MediumImpact: return "medium impact";
        case HapticFallback::HeavyImpact: return "heavy impact";
        case HapticFallback::Success: return "success";
        case HapticFallback::Warning: return "warning";
        case HapticFallback::Failure: return "failure";
    }
    // Reached only by a value that none of the cases lists, such as one cast from an integer.
    return "?";
}

}  // namespace Platform
