#pragma once
// The window's title: the game's name, and what drives it when that is not the
// player (a script, the built-in player) and whether a recording is being made.

#include <string>

#include "app/AppOptions.h"

namespace App {

std::string WindowTitle(const AppOptions& options);

}  // namespace App
