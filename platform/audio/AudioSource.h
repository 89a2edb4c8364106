#pragma once
// A sound emitter on a game object. Its main voice plays `clip` (Play, Stop,
// Pause); PlayOneShot adds voices of their own that overlap whatever is sounding
// and that Play does not cut. Settings (volume, pitch, mute, loop) are read by
// the audio module at every mix, so a change is heard from the next mix on.
//
// Sources sound only while enabled on an active object: deactivating the object
// or disabling the source stops every voice, and a Play while inactive is
// ignored. Playback runs in real time (unscaled frame time): a paused game
// (time scale 0) does not pause sounds; the game pauses them itself if it wants.
//
// Without an AudioModule in the runtime, Play still logs the sound, but nothing
// plays and isPlaying() stays false.

#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/RunState.h"

namespace Platform {

class AudioModule;

class AudioSource final : public Cloneable<AudioSource, Behaviour> {
public:
    static constexpr float MinPitch = 0.01f;
    static constexpr float MaxPitch = 3.0f;

    std::shared_ptr<const AudioClip> clip;  // what Play plays; a change applies at the next Play
    bool loop = false;                      // the main voice wraps round at the clip's end
    bool playOnAwake = true;                // Play when the source starts, and again when re-enabled
    bool mute = false;                      // silent but running: positions keep advancing

    AudioSource() = default;
    AudioSource(const AudioSource&) = default;  // authored settings only; the copy is silent
    ~AudioSource() override;

    float volume() const { return _volume; }
    void SetVolume(float volume);           // kept within [0, 1]
    float pitch() const { return _pitch; }  // playback rate: 0.5 is an octave lower and twice as long
    void SetPitch(float pitch);             // kept within [MinPitch, MaxPitch]

    // Starts `clip` from its beginning on the main voice (restarting it if it
    // plays; one-shots go on). Logs a "sound" event with the clip and volume.
    void Play();
    // Stops the main voice and every one-shot.
    void Stop();
    // Holds the main voice where it is (one-shots go on); UnPause resumes it.
    void Pause();
    void UnPause();
    // Plays `oneShotClip` once on a voice of its own at volume × volumeScale
    // (volumeScale kept within [0, 1]). Logs a "sound" event.
    void PlayOneShot(const std::shared_ptr<const AudioClip>& oneShotClip, float volumeScale = 1.0f);

    // The main voice sounds (and is not paused), or any one-shot still does.
    bool isPlaying() const;
    bool isPaused() const { return _playback->paused && _playback->mainVoice >= 0; }
    // Main voice position in seconds of its clip (0 when it does not play).
    float time() const;
    // Moves the main voice's read head (while it plays or is paused).
    void SetTime(float seconds);
    // One-shot voices of this source still sounding.
    int OneShotCount() const { return _playback->oneShots; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnExitPlay() override;

private:
    friend class AudioModule;
    AudioModule* Module();
    void ForgetVoices();  // called by the module when it goes away

    // What this source is playing.
    struct Playback {
        AudioModule* module = nullptr;  // set while this source has voices in it
        int mainVoice = -1;             // pool slot of the main voice, -1 when none
        int oneShots = 0;
        bool paused = false;
        bool played = false;  // Play ran before Start, so playOnAwake must not restart it
    };

    RunState<Playback> _playback;
    float _volume = 1.0f;
    float _pitch = 1.0f;
};

}  // namespace Platform
