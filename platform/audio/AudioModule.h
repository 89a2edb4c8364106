#pragma once
// The audio service of the runtime. It owns a fixed pool of voices (the sounds
// the sources play) and, once a frame in LateFrame, reads every playing source's
// settings into its voices, hands them to the backend to mix, and advances their
// read heads.
//
// Audio runs in real time: each frame advances the unscaled frame time, so a
// game paused with time scale 0 keeps its sounds going (as the clips already
// sounding must play on). The timeline counts output frames at the backend's
// rate, carrying the fraction of a frame left over from each audio frame so that
// 1/60 s frames do not drift from the clock.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioVoice.h"
#include "platform/scene/Runtime.h"

namespace Platform {

class AudioSource;

class AudioModule final : public RuntimeModule {
public:
    static constexpr int MaxVoices = 256;

    // A null backend (silence) when none is given.
    explicit AudioModule(std::unique_ptr<AudioBackend> backend = nullptr);
    ~AudioModule() override;
    AudioModule(const AudioModule&) = delete;
    AudioModule& operator=(const AudioModule&) = delete;

    // Advances audio by the frame's unscaled time (the argument is the scaled one).
    void LateFrame(float deltaTime) override;
    // One audio frame of `seconds`, outside of the frame loop (benchmarks, tools).
    void Advance(double seconds);

    AudioBackend& backend() { return *_backend; }
    const AudioBackend& backend() const { return *_backend; }
    // The backend as type B, or nullptr when it is another kind.
    template <class B>
    B* BackendAs() {
        return dynamic_cast<B*>(_backend.get());
    }

    int SampleRate() const { return _sampleRate; }
    std::int64_t FramesMixed() const { return _framesMixed; }  // timeline position in output frames
    int ActiveVoiceCount() const { return _activeCount; }
    std::span<const AudioVoice> Voices() const { return {_voices.data(), static_cast<std::size_t>(_used)}; }

private:
    friend class AudioSource;
    struct Owner {
        AudioSource* Source = nullptr;
        bool Pending = false;  // started or restarted since the last mix; the backend has not seen it
        bool Started = false;  // the backend has seen a start for it
        float Scale = 1.0f;    // one-shot volume scale
        bool Ends = false;     // runs out within the current mix
    };

    // Returns the slot, or -1 when every voice is busy.
    int StartVoice(AudioSource& source, const std::shared_ptr<const AudioClip>& clip, float scale, bool oneShot);
    void RestartVoice(int slot, const std::shared_ptr<const AudioClip>& clip);
    void StopVoice(int slot);
    void StopVoicesOf(AudioSource& source);
    void Release(int slot, bool finished);
    void Refresh(AudioVoice& voice, const Owner& owner) const;

    std::unique_ptr<AudioBackend> _backend;
    int _sampleRate;
    std::vector<AudioVoice> _voices;  // MaxVoices entries, made once
    std::vector<Owner> _owners;       // parallel to _voices
    int _used = 0;                    // entries past this one are all free
    int _activeCount = 0;
    double _carry = 0.0;  // fraction of an output frame owed to the next audio frame
    std::int64_t _framesMixed = 0;
    bool _warnedFull = false;
};

}  // namespace Platform
