#pragma once
// What a game asks of its build list beyond the file's own form: the build
// indices it loads, and what kind of scene each index must hold. The loader
// checks both on every load (and so does --check-content), so a list the game
// cannot run (a gap, an empty list, two scenes swapped) fails before it plays.

#include <functional>
#include <string>

namespace Platform {
class Scene;
}

namespace Platform::Content {

struct BuildListRule {
    // Every index from firstIndex to lastIndex must be listed, and no other.
    int firstIndex = 0;
    int lastIndex = 0;
    // The scene listed at `index`, built on a scratch scene: "" when it fits,
    // else the rule it breaks ("expected an operation scene, ...").
    std::function<std::string(int index, const Scene& scene)> checkScene;
};

}  // namespace Platform::Content
