#pragma once
// The default haptics output: no device, one debug line per request.

#include "platform/haptics/HapticsOutput.h"

namespace Platform {

class LogHapticsOutput final : public HapticsOutput {
public:
    void HeavyImpact() override;
    void Continuous(float intensity, float sharpness, float duration, HapticFallback fallback) override;
    void Stop() override;
};

}  // namespace Platform
