#pragma once
// The engine services every front end plugs into the runtime, in the order the
// frame needs them: HUD clicks, physics steps, then (in LateFrame) animation,
// audio and the analytics callbacks.

#include <memory>

#include "platform/audio/AudioBackend.h"
#include "platform/scene/Runtime.h"

namespace App {

void AddEngineModules(Platform::Runtime& runtime, std::unique_ptr<Platform::AudioBackend> audioBackend);

}  // namespace App
