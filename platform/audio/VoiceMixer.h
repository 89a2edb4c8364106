#pragma once
// The sample loop: adds one voice's next `voice.Frames` output frames into an
// interleaved buffer, resampling the clip by linear interpolation (pitch and the
// clip's own rate) and wrapping looped clips without a gap.

#include <span>

#include "platform/audio/AudioVoice.h"

namespace Platform {

class VoiceMixer {
public:
    // Gain changes are spread over this many frames (~1.5 ms), so that volume
    // steps and mute do not click yet still take effect within the mix.
    static constexpr int RampFrames = 64;

    // `out` holds at least voice.Frames frames of `outChannels` (1 or 2). A mono
    // clip goes to both channels at full gain; a stereo clip into mono is averaged.
    static void Mix(const AudioVoice& voice, std::span<float> out, int outChannels);
};

}  // namespace Platform
