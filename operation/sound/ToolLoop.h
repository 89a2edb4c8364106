#pragma once
// The looping tool sound of the limb and trepanation scenes (screwdriver, grinder):
// it plays all the time, at volume 0 while the tool rests; while the tool works it
// swells (3 per second) and rises in pitch (1 per second) up to its top pitch, and
// when the tool stops it fades and sinks back to pitch 0.5. Volume stays within
// [0, 1]; pitch moves one step at a time and stops once it reaches or passes its
// bound, so a flag flipped mid-ramp turns back from wherever the ramp got.

#include <memory>
#include <string_view>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/scene/RunState.h"

namespace Operation {

class ToolLoop {
public:
    static constexpr float RestPitch = 0.5f;
    static constexpr float VolumeRate = 3.0f;  // per second
    static constexpr float PitchRate = 1.0f;   // per second

    explicit ToolLoop(float topPitch) : _topPitch(topPitch) {}
    ToolLoop(const ToolLoop&) = default;  // the top pitch; a copy is silent and at rest
    ToolLoop& operator=(const ToolLoop&) = delete;

    // Scene start: a new source on `owner`'s object playing `clip` in a loop from
    // volume 0 and pitch 0.5, and the ramp routine on `owner` under `routineName`.
    void Start(Platform::Behaviour& owner, std::shared_ptr<const Platform::AudioClip> clip,
               std::string_view routineName);

    void SetRun(bool run) { _state->run = run; }
    bool Run() const { return _state->run; }
    void SetMute(bool mute) {
        if (Platform::AudioSource* source = _state->source.Get()) source->mute = mute;
    }
    Platform::AudioSource* Source() const { return _state->source.Get(); }
    float TopPitch() const { return _topPitch; }

private:
    Platform::Routine Ramp();

    struct State {
        bool run = false;  // the tool works; set by the tool's system
        Platform::Ref<Platform::AudioSource> source;
    };

    float _topPitch;
    Platform::RunState<State> _state;
};

}  // namespace Operation
