#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/AudioModule.h"
#include "platform/log/Log.h"
#include "platform/scene/Runtime.h"

namespace Platform {

AudioSource::AudioSource(const AudioSource& other)
    : Cloneable(other),
      clip(other.clip),
      loop(other.loop),
      playOnAwake(other.playOnAwake),
      mute(other.mute),
      _volume(other._volume),
      _pitch(other._pitch) {}

AudioSource::~AudioSource() {
    if (_module) _module->StopVoicesOf(*this);
}

void AudioSource::SetVolume(float volume) { _volume = std::clamp(volume, 0.0f, 1.0f); }
void AudioSource::SetPitch(float pitch) { _pitch = std::clamp(pitch, MinPitch, MaxPitch); }

AudioModule* AudioSource::Module() {
    if (_module) return _module;
    return Runtime::Exists() ? Runtime::Current().FindModule<AudioModule>() : nullptr;
}

void AudioSource::Play() {
    if (!clip || !IsActiveAndEnabled()) return;
    _played = true;
    _paused = false;
    EventLog::Instance().Record("sound", clip->name(), _volume);
    AudioModule* module = Module();
    if (!module) return;
    if (_mainVoice >= 0) module->RestartVoice(_mainVoice, clip);
    else module->StartVoice(*this, clip, 1.0f, false);
}

void AudioSource::Stop() {
    _paused = false;
    if (_module) _module->StopVoicesOf(*this);
}

void AudioSource::Pause() {
    if (_mainVoice >= 0) _paused = true;
}

void AudioSource::UnPause() { _paused = false; }

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& oneShotClip, float volumeScale) {
    if (!oneShotClip || !IsActiveAndEnabled()) return;
    const float scale = std::clamp(volumeScale, 0.0f, 1.0f);
    EventLog::Instance().Record("sound", oneShotClip->name(), _volume * scale);
    if (AudioModule* module = Module()) module->StartVoice(*this, oneShotClip, scale, true);
}

bool AudioSource::isPlaying() const { return (_mainVoice >= 0 && !_paused) || _oneShots > 0; }

float AudioSource::time() const {
    if (_mainVoice < 0) return 0.0f;
    const AudioVoice& voice = _module->_voices[static_cast<std::size_t>(_mainVoice)];
    return static_cast<float>(voice.Position / voice.Clip->sampleRate());
}

void AudioSource::SetTime(float seconds) {
    if (_mainVoice < 0) return;
    AudioVoice& voice = _module->_voices[static_cast<std::size_t>(_mainVoice)];
    const double frames = static_cast<double>(voice.Clip->frames());
    voice.Position = std::clamp(static_cast<double>(seconds) * voice.Clip->sampleRate(), 0.0, frames);
    // The backend hears of the jump as a start from the new position.
    _module->_owners[static_cast<std::size_t>(_mainVoice)].Pending = true;
}

void AudioSource::Start() {
    if (playOnAwake && !_played) Play();
}

void AudioSource::OnEnable() {
    if (HasStarted() && playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnExitPlay() {
    Cloneable::OnExitPlay();
    Stop();
}

void AudioSource::ForgetVoices() {
    _module = nullptr;
    _mainVoice = -1;
    _oneShots = 0;
    _paused = false;
}

}  // namespace Platform
