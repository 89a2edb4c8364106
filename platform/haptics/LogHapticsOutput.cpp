/*
 * Turns each haptic request into one debug-level log line and drives no device; at the console's
 * default Info level those lines reach only the added sinks.
 */
#include "platform/haptics/LogHapticsOutput.h"

#include <cstdio>

#include "platform/log/Log.h"

namespace Platform {

void LogHapticsOutput::HeavyImpact() { Log::Debug("haptics: heavy impact"); }

void LogHapticsOutput::Continuous(float intensity, float sharpness, float duration, HapticFallback fallback) {
    // Renewed every held frame: format on the stack, no allocation.
    char line[160];
    const std::string_view name = HapticFallbackName(fallback);
    // A string_view need not end in a null, so %.*s takes its length; snprintf would cut a longer
    // line at 159 characters.
    std::snprintf(line, sizeof line, "haptics: continuous intensity %.2f sharpness %.2f for %.3f s (fallback %.*s)",
                  static_cast<double>(intensity), static_cast<double>(sharpness), static_cast<double>(duration),
                  static_cast<int>(name.size()), name.data());
    Log::Debug(line);
}

void LogHapticsOutput::Stop() { Log::Debug("haptics: stop"); }

}  // namespace Platform
