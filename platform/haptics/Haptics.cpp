#include "platform/haptics/Haptics.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/haptics/LogHapticsOutput.h"
#include "platform/log/Log.h"
#include "platform/time/Time.h"

namespace Platform {
namespace {

std::unique_ptr<HapticsOutput>& CurrentOutput() {
    static std::unique_ptr<HapticsOutput> output = std::make_unique<LogHapticsOutput>();
    return output;
}
// Made with the program: the first pulse, in a steady frame, finds it.
[[maybe_unused]] const bool outputMade = static_cast<bool>(CurrentOutput());

// The continuous vibration the output plays, if any: renewed before it runs out,
// with the same feel, it is the same vibration and logged once.
struct Vibration {
    bool playing = false;
    double endsAt = 0.0;  // unscaled seconds
    float intensity = 0.0f;
    float sharpness = 0.0f;
    HapticFallback fallback = HapticFallback::None;

    bool PlayingAt(double now) const { return playing && now <= endsAt + Time::WaitTolerance; }
};
Vibration& Current() {
    static Vibration vibration;
    return vibration;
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
    const double now = Time::UnscaledNow();
    Vibration& vibration = Current();
    const bool renewal = vibration.PlayingAt(now) && vibration.intensity == intensity &&
                         vibration.sharpness == sharpness && vibration.fallback == fallback;
    if (!renewal) EventLog::Instance().Record("haptic", "continuous", static_cast<double>(intensity));
    vibration = {true, now + static_cast<double>(duration), intensity, sharpness, fallback};
    Output().Continuous(intensity, sharpness, duration, fallback);
}

void Haptics::Stop() {
    // Asked every frame the pointer is up: only the stop that ends a vibration is logged.
    Vibration& vibration = Current();
    if (vibration.PlayingAt(Time::UnscaledNow())) EventLog::Instance().Record("haptic", "stop", 0.0);
    vibration.playing = false;
    Output().Stop();
}

void Haptics::SetOutput(std::unique_ptr<HapticsOutput> output) {
    CurrentOutput() = output ? std::move(output) : std::make_unique<LogHapticsOutput>();
    Current() = {};  // nothing plays on a new output
}

HapticsOutput& Haptics::Output() { return *CurrentOutput(); }

}  // namespace Platform
