#include "platform/haptics/Haptics.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/haptics/LogHapticsOutput.h"
#include "platform/log/Log.h"

namespace Platform {
namespace {

std::unique_ptr<HapticsOutput>& CurrentOutput() {
    static std::unique_ptr<HapticsOutput> output = std::make_unique<LogHapticsOutput>();
    return output;
}

float Clamp01(float value) { return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }

}  // namespace

void Haptics::HeavyImpact() {
    EventLog::Instance().Record("haptic", "heavy", 1.0);
    Output().HeavyImpact();
}

void Haptics::Continuous(float intensity, float sharpness, float duration, HapticFallback fallback) {
    intensity = Clamp01(intensity);
    sharpness = Clamp01(sharpness);
    // A vibration that never ends is never what the caller meant.
    duration = std::isfinite(duration) && duration > 0.0f ? duration : 0.0f;
    EventLog::Instance().Record("haptic", "continuous", static_cast<double>(intensity));
    Output().Continuous(intensity, sharpness, duration, fallback);
}

void Haptics::Stop() {
    EventLog::Instance().Record("haptic", "stop", 0.0);
    Output().Stop();
}

void Haptics::SetOutput(std::unique_ptr<HapticsOutput> output) {
    CurrentOutput() = output ? std::move(output) : std::make_unique<LogHapticsOutput>();
}

HapticsOutput& Haptics::Output() { return *CurrentOutput(); }

}  // namespace Platform
