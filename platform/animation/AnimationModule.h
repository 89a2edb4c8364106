#pragma once
// Evaluates every playing animator once a frame, in the LateFrame slot (after
// the routines, before audio). Add it with runtime.AddModule<AnimationModule>()
// before scenes load: animators join it when their object enters play and
// leave when it is destroyed; an inactive object or a disabled animator is
// skipped and resumes where it stopped.

#include <cstddef>
#include <vector>

#include "platform/scene/Runtime.h"

namespace Platform {

class Animator;

class AnimationModule final : public RuntimeModule {
public:
    AnimationModule();
    ~AnimationModule() override;
    AnimationModule(const AnimationModule&) = delete;
    AnimationModule& operator=(const AnimationModule&) = delete;

    void LateFrame(float deltaTime) override;

    void Register(Animator& animator);
    void Unregister(Animator& animator);
    std::size_t Count() const { return _animators.size(); }

private:
    std::vector<Animator*> _animators;  // registration order; each removes itself on exit
};

}  // namespace Platform
