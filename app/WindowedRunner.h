#pragma once
// The windowed front end: an SDL window, the GL renderer, sound through OpenAL
// (silent with one warning when no device opens), measured frame time.

#include "app/AppOptions.h"

namespace App {

constexpr int WindowedWidth = 540;
constexpr int WindowedHeight = 960;

// Returns the process's exit code.
int RunWindowedGame(const AppOptions& options);

}  // namespace App
