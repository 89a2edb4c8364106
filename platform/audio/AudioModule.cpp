/*
 * Runs the voice pool and its timeline. Sources start, restart and stop voices between mixes;
 * Advance then turns elapsed time into whole output frames, refreshes each active voice from its
 * source, announces new starts, lets the backend mix, and only then moves the read heads and
 * releases voices that ran out. Each voice has an Owner entry at the same index, and the pool
 * keeps the main voice slot, one-shot count and module pointer in the source's playback state in
 * step with it.
 */
#include "platform/audio/AudioModule.h"

#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/log/Log.h"
#include "platform/time/Time.h"

namespace Platform {

AudioModule::AudioModule(std::unique_ptr<AudioBackend> backend)
    : _backend(backend ? std::move(backend) : std::make_unique<NullAudioBackend>()),
      _sampleRate(_backend->SampleRate()) {
    _voices.resize(MaxVoices);
    _owners.resize(MaxVoices);
    for (int i = 0; i < MaxVoices; ++i) _voices[static_cast<std::size_t>(i)].Slot = static_cast<std::uint32_t>(i);
}

AudioModule::~AudioModule() {
    for (int i = 0; i < _used; ++i) {
        AudioVoice& voice = _voices[static_cast<std::size_t>(i)];
        if (!voice.Active) continue;
        Owner& owner = _owners[static_cast<std::size_t>(i)];
        // A voice begun since the last mix was never announced, so the backend gets no end for it.
        if (owner.Started) _backend->VoiceEnded(voice, false);
        owner.Source->ForgetVoices();
        voice = AudioVoice{};
    }
}

int AudioModule::StartVoice(AudioSource& source, const std::shared_ptr<const AudioClip>& clip, float scale,
                            bool oneShot) {
    int slot = -1;
    // Taking the lowest free slot keeps the used range short, and with it the loops over voices.
    for (int i = 0; i < MaxVoices; ++i)
        if (!_voices[static_cast<std::size_t>(i)].Active) {
            slot = i;
            break;
        }
    if (slot < 0) {
        if (!_warnedFull)
            Log::Warning("audio: all " + std::to_string(MaxVoices) + " voices are busy; '" + clip->name() +
                         "' and further sounds are dropped until one frees");
        _warnedFull = true;
        return -1;
    }
    AudioVoice& voice = _voices[static_cast<std::size_t>(slot)];
    Owner& owner = _owners[static_cast<std::size_t>(slot)];
    voice.Clip = clip;
    voice.Position = 0.0;
    voice.Frames = 0;
    voice.Source = source.Id();
    voice.OneShot = oneShot;
    voice.Active = true;
    // Pending without Started: the backend hears of the voice at the next Advance, and a voice
    // stopped before then never reaches it.
    owner = Owner{&source, true, false, scale};
    Refresh(voice, owner);
    voice.PreviousGain = voice.Gain;
    if (slot >= _used) _used = slot + 1;
    ++_activeCount;
    if (oneShot) ++source._playback->oneShots;
    else source._playback->mainVoice = slot;
    source._playback->module = this;
    return slot;
}

// Keeps the slot and its Started flag, so the backend gets a second VoiceStarted for this slot
// with no VoiceEnded in between.
void AudioModule::RestartVoice(int slot, const std::shared_ptr<const AudioClip>& clip) {
    AudioVoice& voice = _voices[static_cast<std::size_t>(slot)];
    voice.Clip = clip;
    voice.Position = 0.0;
    _owners[static_cast<std::size_t>(slot)].Pending = true;
}

void AudioModule::StopVoice(int slot) { Release(slot, false); }

void AudioModule::StopVoicesOf(AudioSource& source) {
    for (int i = 0; i < _used; ++i)
        if (_voices[static_cast<std::size_t>(i)].Active && _owners[static_cast<std::size_t>(i)].Source == &source)
            Release(i, false);
}

// The backend is told first, while the voice still holds its clip. The source's module pointer is
// cleared with its last voice, so a set pointer means it has voices here. Only free entries at the
// tail leave the used range, which lets callers release while looping over it.
void AudioModule::Release(int slot, bool finished) {
    AudioVoice& voice = _voices[static_cast<std::size_t>(slot)];
    Owner& owner = _owners[static_cast<std::size_t>(slot)];
    if (owner.Started) _backend->VoiceEnded(voice, finished);
    AudioSource& source = *owner.Source;
    if (voice.OneShot) --source._playback->oneShots;
    else source._playback->mainVoice = -1;
    if (source._playback->mainVoice < 0 && source._playback->oneShots == 0) source._playback->module = nullptr;
    voice.Active = false;
    voice.Clip.reset();
    owner = Owner{};
    --_activeCount;
    while (_used > 0 && !_voices[static_cast<std::size_t>(_used - 1)].Active) --_used;
}

void AudioModule::Refresh(AudioVoice& voice, const Owner& owner) const {
    const AudioSource& source = *owner.Source;
    voice.Pitch = source._pitch;
    voice.Gain = source.mute ? 0.0f : source._volume * (voice.OneShot ? owner.Scale : 1.0f);
    voice.Loop = !voice.OneShot && source.loop;
    voice.Paused = !voice.OneShot && source._playback->paused;
    // A 22050 Hz clip at pitch 1 on a 44100 Hz output gives 0.5: each clip frame lasts two output
    // frames.
    voice.Step = static_cast<double>(voice.Pitch) * voice.Clip->sampleRate() / _sampleRate;
}

void AudioModule::LateFrame(float /*deltaTime*/) { Advance(Time::UnscaledDeltaTime()); }

void AudioModule::Advance(double seconds) {
    // At 44100 Hz, 1/144 s is 306.25 frames: 306 are mixed and 0.25 is carried, so about every
    // fourth call mixes 307. Negative time counts as zero.
    const double exact = (seconds > 0.0 ? seconds : 0.0) * _sampleRate + _carry;
    const double whole = std::floor(exact);
    _carry = exact - whole;
    const int frames = static_cast<int>(whole);

    for (int i = 0; i < _used; ++i) {
        AudioVoice& voice = _voices[static_cast<std::size_t>(i)];
        if (!voice.Active) continue;
        Owner& owner = _owners[static_cast<std::size_t>(i)];
        Refresh(voice, owner);
        if (owner.Pending) {
            owner.Pending = false;
            owner.Started = true;
            voice.PreviousGain = voice.Gain;  // a fresh start has nothing to ramp from
            _backend->VoiceStarted(voice, owner.Source->gameObject().name(), _framesMixed);
        }
        const double length = static_cast<double>(voice.Clip->frames());
        owner.Ends = false;
        if (voice.Paused) {
            voice.Frames = 0;
        } else if (voice.Loop && length > 0.0) {
            voice.Frames = frames;
        } else {
            // Whole output frames until the read head passes the last clip frame.
            const double left = length - voice.Position;
            // With 100 clip frames left and a step of 1.5, 66.67 rounds up to 67 output frames. An
            // empty clip needs 0 and ends in this mix, even when set to loop.
            const double needed = left > 0.0 ? std::ceil(left / voice.Step) : 0.0;
            owner.Ends = needed <= frames;
            voice.Frames = owner.Ends ? static_cast<int>(needed) : frames;
        }
    }

    // Positions still point at the start of this mix here, as the backend expects; they move in
    // the loop below.
    _backend->Mix(Voices(), frames);

    for (int i = 0; i < _used; ++i) {
        AudioVoice& voice = _voices[static_cast<std::size_t>(i)];
        if (!voice.Active) continue;
        voice.PreviousGain = voice.Gain;
        if (voice.Paused) continue;
        const double length = static_cast<double>(voice.Clip->frames());
        const double advanced = voice.Position + voice.Frames * voice.Step;
        if (_owners[static_cast<std::size_t>(i)].Ends) {
            Release(i, true);
        } else if (voice.Loop && length > 0.0) {
            // Keeps the overshoot: position 900 advanced by 300 in a clip of 1000 frames continues
            // at 200.
            voice.Position = std::fmod(advanced, length);
        } else {
            voice.Position = advanced;
        }
    }
    // Counted after the mix, so the starts announced above carry the frame at which this mix
    // began.
    _framesMixed += frames;
}

}  // namespace Platform
