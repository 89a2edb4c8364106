#pragma once
// The seam between the front ends and the game: fills the runtime's scene
// build list (0 the boot scene, 1 to 3 the operations, 4 the office) and
// whatever else the game shell needs before the first frame. The front end
// then loads build index 0.

#include "app/AppOptions.h"
#include "platform/scene/Runtime.h"

namespace App {

void RegisterGame(Platform::Runtime& runtime, const AppOptions& options);

}  // namespace App
