/*
 * Turns play, stop and pause calls on a game object into voices of the audio module. The playback
 * state records which pool slot is the main voice, how many one-shots sound and which module holds
 * them; the module updates it as voices come and go. Settings are only stored here and read at the
 * next mix.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/AudioModule.h"
#include "platform/log/Log.h"
#include "platform/scene/Runtime.h"

namespace Platform {

AudioSource::~AudioSource() {
    // The module keeps a raw pointer to this source for each of its voices, so they must be gone
    // before the source is.
    if (_playback->module) _playback->module->StopVoicesOf(*this);
}

void AudioSource::SetVolume(float volume) { _volume = std::clamp(volume, 0.0f, 1.0f); }
void AudioSource::SetPitch(float pitch) { _pitch = std::clamp(pitch, MinPitch, MaxPitch); }

AudioModule* AudioSource::Module() {
    // The module that already holds voices of this source wins over a lookup in the runtime.
    if (_playback->module) return _playback->module;
    return Runtime::Exists() ? Runtime::Current().FindModule<AudioModule>() : nullptr;
}

void AudioSource::Play() {
    if (!clip || !IsActiveAndEnabled()) return;
    _playback->played = true;
    _playback->paused = false;
    // The logged volume is the source's own setting; mute does not lower it.
    EventLog::Instance().Record("sound", clip->name(), _volume);
    AudioModule* module = Module();
    if (!module) return;
    // A restart reuses the slot it has, so a full pool cannot refuse it.
    if (_playback->mainVoice >= 0) module->RestartVoice(_playback->mainVoice, clip);
    else module->StartVoice(*this, clip, 1.0f, false);
}

void AudioSource::Stop() {
    _playback->paused = false;
    if (_playback->module) _playback->module->StopVoicesOf(*this);
}

void AudioSource::Pause() {
    // Set only while there is a main voice; a paused voice does not run out, so the flag does not
    // outlive it.
    if (_playback->mainVoice >= 0) _playback->paused = true;
}

void AudioSource::UnPause() { _playback->paused = false; }

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& oneShotClip, float volumeScale) {
    if (!oneShotClip || !IsActiveAndEnabled()) return;
    const float scale = std::clamp(volumeScale, 0.0f, 1.0f);
    EventLog::Instance().Record("sound", oneShotClip->name(), _volume * scale);
    if (AudioModule* module = Module()) module->StartVoice(*this, oneShotClip, scale, true);
}

bool AudioSource::isPlaying() const {
    return (_playback->mainVoice >= 0 && !_playback->paused) || _playback->oneShots > 0;
}

float AudioSource::time() const {
    if (_playback->mainVoice < 0) return 0.0f;
    // A main voice slot implies a set module pointer, because Release clears the slot no later
    // than the pointer.
    const AudioVoice& voice = _playback->module->_voices[static_cast<std::size_t>(_playback->mainVoice)];
    return static_cast<float>(voice.Position / voice.Clip->sampleRate());
}

void AudioSource::SetTime(float seconds) {
    if (_playback->mainVoice < 0) return;
    AudioVoice& voice = _playback->module->_voices[static_cast<std::size_t>(_playback->mainVoice)];
    const double frames = static_cast<double>(voice.Clip->frames());
    // On a 2 s clip at 44100 Hz, 5 s clamps to frame 88200, the end; a voice that does not loop
    // then finishes in the next mix without sounding.
    voice.Position = std::clamp(static_cast<double>(seconds) * voice.Clip->sampleRate(), 0.0, frames);
    // The backend hears of the jump as a start from the new position.
    _playback->module->_owners[static_cast<std::size_t>(_playback->mainVoice)].Pending = true;
}

void AudioSource::Start() {
    if (playOnAwake && !_playback->played) Play();
}

void AudioSource::OnEnable() {
    // On an enable before Start has run, HasStarted() holds this back and leaves the first play to
    // Start.
    if (HasStarted() && playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnExitPlay() {
    Cloneable::OnExitPlay();
    Stop();
}

// Only resets the state and does not call back into the module, which is in the middle of its
// destructor.
void AudioSource::ForgetVoices() {
    _playback->module = nullptr;
    _playback->mainVoice = -1;
    _playback->oneShots = 0;
    _playback->paused = false;
}

}  // namespace Platform
