/*
 * Registers the engine's services with a runtime in one fixed order, so that front ends differ
 * only in the audio backend they pass.
 */
#include "app/EngineModules.h"

#include <utility>

#include "platform/analytics/AnalyticsModule.h"
#include "platform/animation/AnimationModule.h"
#include "platform/audio/AudioModule.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/UiModule.h"

namespace App {

// Takes over the audio backend, which goes on to the audio module.
void AddEngineModules(Platform::Runtime& runtime, std::unique_ptr<Platform::AudioBackend> audioBackend) {
    runtime.AddModule<Platform::UiModule>();
    runtime.AddModule<Platform::PhysicsWorld>();
    runtime.AddModule<Platform::AnimationModule>();
    runtime.AddModule<Platform::AudioModule>(std::move(audioBackend));
    runtime.AddModule<Platform::AnalyticsModule>();
}

}  // namespace App
