#pragma once
// The game's build list: 0 the boot scene, 1 to 3 the three operations (in any
// order), 4 the office. Each index must hold a scene of its kind, told by the
// scene's entry behaviour; a list the game cannot run (a gap, an empty list,
// the office and an operation swapped) fails the content check instead of
// sending the day round in circles.

#include "platform/content/BuildListRule.h"

namespace App {

Platform::Content::BuildListRule GameBuildListRule();

}  // namespace App
