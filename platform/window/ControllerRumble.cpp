/*
 * Plays haptics on the first game controller that can rumble, through SDL. Open takes a reference
 * on SDL's controller subsystem and a controller handle; the returned object holds both until its
 * destructor gives them back.
 */
#include "platform/window/ControllerRumble.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "platform/log/Log.h"

namespace Platform {
namespace {

SDL_GameController* AsController(void* controller) { return static_cast<SDL_GameController*>(controller); }

Uint16 Strength(float amount) { return static_cast<Uint16>(std::clamp(amount, 0.0f, 1.0f) * 65535.0f); }

}  // namespace

std::unique_ptr<ControllerRumble> ControllerRumble::Open() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* controller = SDL_GameControllerOpen(i);
        if (!controller) continue;
        if (SDL_GameControllerHasRumble(controller)) {
            const char* name = SDL_GameControllerName(controller);
            Log::Info(std::string("haptics: rumble on ") + (name ? name : "a game controller"));
            return std::unique_ptr<ControllerRumble>(new ControllerRumble(controller));
        }
        // Controllers without rumble are closed before the next is tried.
        SDL_GameControllerClose(controller);
    }
    // Balances the SDL_InitSubSystem above, as no object will do it.
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    return nullptr;
}

ControllerRumble::~ControllerRumble() {
    // The window may have shut SDL down already; then the controller went with it.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return;
    // The handle goes first, while its subsystem is still up.
    SDL_GameControllerClose(AsController(_controller));
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void ControllerRumble::HeavyImpact() { SDL_GameControllerRumble(AsController(_controller), 0xFFFF, 0xC000, 120); }

void ControllerRumble::Continuous(float intensity, float sharpness, float duration, HapticFallback /*fallback*/) {
    // The low-frequency motor carries the strength, the high one the sharpness.
    const Uint32 ms = static_cast<Uint32>(std::clamp(duration, 0.0f, 30.0f) * 1000.0f);
    // Intensity 0.5 with sharpness 0.5 gives 32767 low and 16383 high; a duration of 45 is cut to
    // 30000 ms.
    SDL_GameControllerRumble(AsController(_controller), Strength(intensity), Strength(intensity * sharpness), ms);
}

// Zero strength cancels the rumble still running.
void ControllerRumble::Stop() { SDL_GameControllerRumble(AsController(_controller), 0, 0, 0); }

}  // namespace Platform
