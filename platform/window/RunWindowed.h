#pragma once
// The windowed front end's main loop. Opens the window, adds (or reuses) the
// runtime's Renderer, and shows one picture per turn: events, the screen size
// (the drawable size, so the HUD lays out on every resize), then the game in
// whole fixed steps of options.StepSeconds (each with its own pointer sample)
// for the measured time (capped at 0.1 s, the remainder carried), present. A
// turn too short for a step draws nothing: the loop sleeps until the next step
// is due (or an event comes), so a fast machine does not spin on one picture. options.Frames counts
// game steps. While the window is minimised nothing runs. Closing the window
// ends the loop.
//
// Returns 0 when the loop ended (closed, or options.Frames reached), 2 when no
// window could be opened (one message on standard error naming --headless) or
// the screenshot could not be written.

#include "platform/scene/Runtime.h"
#include "platform/window/WindowOptions.h"

namespace Platform {

int RunWindowed(Runtime& runtime, const WindowOptions& options, WindowedReport* report = nullptr);

}  // namespace Platform
