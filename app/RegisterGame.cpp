#include "app/RegisterGame.h"

namespace App {

// The game shell replaces this with the content's build list. Until then the
// boot scene is empty, so a headless run exercises the engine loop alone.
void RegisterGame(Platform::Runtime& runtime, const AppOptions& /*options*/) {
    runtime.Scenes().SetBuildEntry(0, "Boot", [](Platform::Scene&) {});
}

}  // namespace App
