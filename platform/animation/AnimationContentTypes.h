#pragma once
// The animation types under the names content files use: Animator, and the shared
// AnimatorController and AnimationClip (controllers/, clips/), compiled and
// validated on load with their problems reported at their place in the file.

namespace Platform {

namespace Content {
class TypeRegistry;
}

void RegisterAnimationContentTypes(Content::TypeRegistry& registry);

}  // namespace Platform
