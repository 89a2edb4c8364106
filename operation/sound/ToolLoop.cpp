/*
 * Attaches a looping audio source to the owner's object and leaves a coroutine to steer it through
 * the shared _state, whose run flag picks the ramp's direction and whose source reference, once it
 * resolves to nothing, ends the coroutine.
 */
#include "operation/sound/ToolLoop.h"

#include <utility>

#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

namespace Operation {

void ToolLoop::Start(Platform::Behaviour& owner, std::shared_ptr<const Platform::AudioClip> clip,
                     std::string_view routineName) {
    Platform::AudioSource& source = owner.gameObject().AddComponent<Platform::AudioSource>();
    _state->source = Platform::Ref<Platform::AudioSource>(source);
    source.clip = std::move(clip);
    source.playOnAwake = false;
    source.loop = true;
    source.Play();
    source.SetVolume(0.0f);
    source.SetPitch(RestPitch);
    owner.StartRoutine(routineName, Ramp());
}

Platform::Routine ToolLoop::Ramp() {
    for (;;) {
        // Looked up again on every pass, because the source may be gone after a wait.
        Platform::AudioSource* source = _state->source.Get();
        if (source == nullptr) co_return;
        const float dt = Platform::Time::DeltaTime();
        if (_state->run) {
            // The bound is tested before the step, so at dt 0.1 a volume of 0.9 asks for 1.2.
            if (source->volume() < 1.0f) source->SetVolume(source->volume() + dt * VolumeRate);
            if (source->pitch() < _topPitch) source->SetPitch(source->pitch() + dt * PitchRate);
        } else {
            if (source->volume() > 0.0f) source->SetVolume(source->volume() - dt * VolumeRate);
            if (source->pitch() > RestPitch) source->SetPitch(source->pitch() - dt * PitchRate);
        }
        co_await Platform::WaitSeconds{dt};
    }
}

}  // namespace Operation
