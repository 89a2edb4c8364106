#pragma once
// Haptics in the windowed game: the first game controller SDL finds rumbles.
// Without one, requests go nowhere (they still reach the event log through
// Haptics itself).

#include <memory>

#include "platform/haptics/HapticsOutput.h"

namespace Platform {

class ControllerRumble final : public HapticsOutput {
public:
    // Opens the first attached controller that can rumble; null when there is none.
    static std::unique_ptr<ControllerRumble> Open();
    ~ControllerRumble() override;

    void HeavyImpact() override;
    void Continuous(float intensity, float sharpness, float duration, HapticFallback fallback) override;
    void Stop() override;

private:
    explicit ControllerRumble(void* controller) : _controller(controller) {}
    void* _controller;  // SDL_GameController, kept opaque outside the .cpp
};

}  // namespace Platform
