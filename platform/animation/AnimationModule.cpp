#include "platform/animation/AnimationModule.h"

#include <algorithm>

#include "platform/animation/Animator.h"
#include "platform/time/Time.h"

namespace Platform {

AnimationModule::AnimationModule() { _animators.reserve(256); }

AnimationModule::~AnimationModule() {
    // Animators that outlive the module must not call back into it.
    for (Animator* animator : _animators) animator->_run->module = nullptr;
}

void AnimationModule::LateFrame(float deltaTime) {
    const float unscaled = Time::UnscaledDeltaTime();
    // Evaluation runs no game code, so the list cannot change under the loop.
    for (Animator* animator : _animators)
        if (animator->IsActiveAndEnabled()) animator->Evaluate(animator->unscaledTime ? unscaled : deltaTime);
}

void AnimationModule::Register(Animator& animator) {
    if (animator._run->module == this) return;
    if (animator._run->module) animator._run->module->Unregister(animator);
    _animators.push_back(&animator);
    animator._run->module = this;
}

void AnimationModule::Unregister(Animator& animator) {
    if (animator._run->module != this) return;
    std::erase(_animators, &animator);
    animator._run->module = nullptr;
}

}  // namespace Platform
