#pragma once
// A small clinic built in code: a patient on an operating table under a lamp,
// a tray of spare teeth, a spinning brain, and an operation HUD over it. It
// shows every primitive, material and HUD element the renderer draws, without
// the game's content.

#include "platform/scene/Runtime.h"
#include "platform/ui/Image.h"

namespace RenderDemo {

struct DemoScene {
    Platform::Image* progressFill = nullptr;  // the day's progress bar
    Platform::Image* timer = nullptr;         // a radial fill
};

// Needs a runtime with a UiModule already added (the HUD canvas joins it).
DemoScene BuildDemoScene(Platform::Runtime& runtime);

}  // namespace RenderDemo
