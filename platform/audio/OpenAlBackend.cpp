/*
 * Plays the module's voices through OpenAL, either on a sound device or on a loopback device that
 * renders into memory. Each voice slot gets an OpenAL source of its own, created at its first
 * start, and each clip is uploaded once into a buffer shared by the voices that play it.
 * VoiceStarted attaches the buffer and sends all settings; Mix then sends only what differs from
 * the values remembered for the slot. On loopback, Mix also pulls the rendered frames into the
 * capture.
 */
#include "platform/audio/OpenAlBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/OpenAlLibrary.h"
#include "platform/log/Log.h"

namespace Platform {

// All OpenAL objects and the bookkeeping about them. Slots is indexed by AudioVoice::Slot, and
// Buffers by the clip's address.
struct OpenAlBackend::State {
    ALCdevice* Device = nullptr;
    ALCcontext* Context = nullptr;
    LPALCRENDERSAMPLESSOFT Render = nullptr;  // set for a loopback device only
    int Rate = DefaultSampleRate;
    int Channels = 2;
    std::string DeviceName;
    // Filled by OpenLoopback together with Render, so Mix may write to it whenever Render is set.
    std::optional<PcmCapture> Rendered;
    std::vector<float> Scratch;

    // What the OpenAL source of one voice slot was last told, so that a mix
    // only sends what changed.
    struct Slot {
        // 0 means no OpenAL source has been made for this slot yet.
        ALuint Source = 0;
        ALuint Buffer = 0;
        float Gain = -1.0f;
        float Pitch = -1.0f;
        bool Loop = false;
        bool Paused = false;
        bool Live = false;  // belongs to a voice the module still plays
    };
    std::vector<Slot> Slots;

    struct Buffer {
        std::weak_ptr<const AudioClip> Clip;  // the key's clip; expired means the entry is stale
        ALuint Id = 0;
    };
    // The cache holds clips weakly, so an upload does not keep a clip alive after its sources and
    // voices let go of it.
    std::unordered_map<const AudioClip*, Buffer> Buffers;
    int Uploads = 0;
    bool WarnedSources = false;
    bool WarnedBuffers = false;

    // OpenAL calls act on the current context, so each entry point that issues them goes through
    // here first; the switch is skipped when the context is already current.
    void MakeCurrent() const {
        if (alcGetCurrentContext() != Context) alcMakeContextCurrent(Context);
    }
    Slot* SlotFor(std::uint32_t slot);
    ALuint BufferFor(const std::shared_ptr<const AudioClip>& clip);
    void DropStaleBuffers();
};

namespace {

std::string DeviceLabel(const std::string& name) { return name.empty() ? "the default device" : "'" + name + "'"; }

}  // namespace

// Grows the table to reach the slot and makes its source on first use: slot 5 in an empty table
// gives 6 entries. The pointer returned holds until the table next grows. After a failure Source
// stays 0, so the next start in this slot tries again, while the warning is logged once.
OpenAlBackend::State::Slot* OpenAlBackend::State::SlotFor(std::uint32_t slot) {
    if (slot >= Slots.size()) Slots.resize(slot + 1);
    Slot& entry = Slots[slot];
    if (entry.Source == 0) {
        // Clears an error left by earlier calls, so that the check below tells only of this
        // generation.
        alGetError();
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR || source == 0) {
            if (!WarnedSources)
                Log::Warning("audio: OpenAL has no more sources (" + std::to_string(slot) +
                             " in use); further voices stay silent");
            WarnedSources = true;
            return nullptr;
        }
        // Flat, non-positional sound: no distance, no panning.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
        entry.Source = source;
    }
    return &entry;
}

// Frees the buffers of clips that no longer exist. OpenAL does not delete a buffer that is still
// attached to a source, and does not change the buffer of a playing source, so each holder is
// stopped, then detached, before the delete.
void OpenAlBackend::State::DropStaleBuffers() {
    for (auto it = Buffers.begin(); it != Buffers.end();) {
        if (!it->second.Clip.expired()) {
            ++it;
            continue;
        }
        // A source that finished on its own may still hold the buffer.
        for (Slot& slot : Slots)
            if (slot.Buffer == it->second.Id) {
                alSourceStop(slot.Source);
                alSourcei(slot.Source, AL_BUFFER, 0);
                slot.Buffer = 0;
                slot.Live = false;
            }
        alDeleteBuffers(1, &it->second.Id);
        it = Buffers.erase(it);
    }
}

// Returns the clip's buffer, uploading it on first use, or 0 when there is nothing to play. A
// failure is not cached, so a later start tries the upload again.
ALuint OpenAlBackend::State::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    // A late clip still being made plays silent (no buffer, nothing kept).
    if (!clip->ready()) return 0;
    auto found = Buffers.find(clip.get());
    // A new clip can be allocated at the address of a destroyed one. The expired check keeps it
    // from being given the old clip's sound, and the cleanup that follows removes the old entry.
    if (found != Buffers.end() && !found->second.Clip.expired()) return found->second.Id;
    DropStaleBuffers();

    // 16-bit PCM is the one format every OpenAL has.
    std::vector<std::int16_t> pcm(clip->samples().size());
    std::transform(clip->samples().begin(), clip->samples().end(), pcm.begin(), [](float s) {
        // NaN passes through clamp unchanged and has no defined result in lround, so it becomes
        // silence first. Scaling by 32767 maps 1.0 to 32767, -1.0 to -32767 and 0.5 to 16384, all
        // within 16 bits.
        const float clipped = std::isnan(s) ? 0.0f : std::clamp(s, -1.0f, 1.0f);
        return static_cast<std::int16_t>(std::lround(clipped * 32767.0f));
    });
    alGetError();
    ALuint id = 0;
    alGenBuffers(1, &id);
    alBufferData(id, clip->channels() == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)), clip->sampleRate());
    // One check covers both generating and filling the buffer; an id that was made but could not
    // be filled is given back.
    if (alGetError() != AL_NO_ERROR) {
        if (id != 0) alDeleteBuffers(1, &id);
        if (!WarnedBuffers) Log::Warning("audio: OpenAL refused the clip '" + clip->name() + "'; it stays silent");
        WarnedBuffers = true;
        return 0;
    }
    Buffers[clip.get()] = Buffer{clip, id};
    ++Uploads;
    return id;
}

// Expects the context in the state to be usable. The reserved 256 equals AudioModule::MaxVoices,
// so slots from that pool do not make the table reallocate.
OpenAlBackend::OpenAlBackend(std::unique_ptr<State> state) : _state(std::move(state)) {
    _state->MakeCurrent();
    alDistanceModel(AL_NONE);
    _state->Slots.reserve(256);
}

// Tears down in order of dependence: sources let go of their buffers and are deleted, then the
// buffers, then the context once it is no longer current, and the device last.
OpenAlBackend::~OpenAlBackend() {
    State& s = *_state;
    s.MakeCurrent();
    for (State::Slot& slot : s.Slots)
        if (slot.Source != 0) {
            alSourceStop(slot.Source);
            alSourcei(slot.Source, AL_BUFFER, 0);
            alDeleteSources(1, &slot.Source);
        }
    for (auto& [clip, buffer] : s.Buffers) alDeleteBuffers(1, &buffer.Id);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(s.Context);
    alcCloseDevice(s.Device);
}

// Returns a backend in every case: each failure is logged and answered with the silent one, after
// closing whatever had been opened by then.
std::unique_ptr<AudioBackend> OpenAlBackend::Open(const std::string& deviceName) {
    if (!OpenAlLibrary::Load()) {
        Log::Warning("audio: " + OpenAlLibrary::Error() + " (OpenAL plays the game's sound); the game runs silent");
        return std::make_unique<NullAudioBackend>();
    }
    // A null name asks OpenAL for its default device.
    ALCdevice* device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    if (!device) {
        Log::Warning("audio: no sound device could be opened (" + DeviceLabel(deviceName) + "); the game runs silent");
        return std::make_unique<NullAudioBackend>();
    }
    // The frequency is a request that the device may not follow, so the rate in use is read back
    // below. The module's timeline counts at that rate, and a wrong one would make voices end
    // early or late.
    const ALCint attributes[] = {ALC_FREQUENCY, DefaultSampleRate, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        Log::Warning("audio: the sound device " + DeviceLabel(deviceName) +
                     " opened but gave no playback context; the game runs silent");
        return std::make_unique<NullAudioBackend>();
    }
    auto state = std::make_unique<State>();
    state->Device = device;
    state->Context = context;
    ALCint rate = DefaultSampleRate;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
    state->Rate = rate > 0 ? rate : DefaultSampleRate;
    if (const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER)) state->DeviceName = name;
    Log::Info("audio: OpenAL output on " + state->DeviceName + " at " + std::to_string(state->Rate) + " Hz");
    return std::unique_ptr<AudioBackend>(new OpenAlBackend(std::move(state)));
}

// Opens a device that renders only when asked, keeping its output in a capture. Unlike Open it
// returns null on failure, so the caller can tell that there is no loopback.
std::unique_ptr<OpenAlBackend> OpenAlBackend::OpenLoopback(int channels, int sampleRate, double keepSeconds) {
    if (!OpenAlLibrary::Load()) {
        Log::Warning("audio: " + OpenAlLibrary::Error() + "; no OpenAL loopback device");
        return nullptr;
    }
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) {
        Log::Warning("audio: OpenAL has no loopback device (ALC_SOFT_loopback)");
        return nullptr;
    }
    // The loopback calls belong to an extension, so their addresses are looked up at run time, and
    // a missing one ends the attempt just as a failed open does.
    auto openLoopback =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto isFormatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    ALCdevice* device = openLoopback ? openLoopback(nullptr) : nullptr;
    if (!device || !isFormatSupported || !render) {
        if (device) alcCloseDevice(device);
        Log::Warning("audio: the OpenAL loopback device did not open");
        return nullptr;
    }
    // Any channel count other than 1 is taken as stereo, here and in the state below.
    const ALCint layout = channels == 1 ? ALC_MONO_SOFT : ALC_STEREO_SOFT;
    if (isFormatSupported(device, sampleRate, layout, ALC_FLOAT_SOFT) != ALC_TRUE) {
        alcCloseDevice(device);
        Log::Warning("audio: the OpenAL loopback device cannot render " + std::to_string(channels) +
                     " channel float at " + std::to_string(sampleRate) + " Hz");
        return nullptr;
    }
    // The list is key and value pairs closed by a 0. It states the exact format that Mix later
    // renders into float scratch memory.
    const ALCint attributes[] = {
        ALC_FORMAT_CHANNELS_SOFT, layout, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT, ALC_FREQUENCY, sampleRate, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        Log::Warning("audio: the OpenAL loopback device gave no context");
        return nullptr;
    }
    auto state = std::make_unique<State>();
    state->Device = device;
    state->Context = context;
    state->Render = render;
    state->Rate = sampleRate;
    state->Channels = channels == 1 ? 1 : 2;
    state->DeviceName = "loopback";
    state->Rendered.emplace(state->Channels, sampleRate, keepSeconds);
    // Room for a tenth of a second, so usual frame lengths need no new allocation: at 44100 Hz in
    // stereo, 4411 frames or 8822 floats.
    state->Scratch.reserve(static_cast<std::size_t>(sampleRate / 10 + 1) * static_cast<std::size_t>(state->Channels));
    return std::unique_ptr<OpenAlBackend>(new OpenAlBackend(std::move(state)));
}

std::string_view OpenAlBackend::Name() const { return _state->Render ? "openal-loopback" : "openal"; }
int OpenAlBackend::SampleRate() const { return _state->Rate; }
const std::string& OpenAlBackend::DeviceName() const { return _state->DeviceName; }
bool OpenAlBackend::IsLoopback() const { return _state->Render != nullptr; }
const PcmCapture* OpenAlBackend::Rendered() const { return _state->Rendered ? &*_state->Rendered : nullptr; }
int OpenAlBackend::UploadCount() const { return _state->Uploads; }
// Expired entries stay in the map until the next upload clears them, so they are left out of the
// count.
int OpenAlBackend::BufferCount() const {
    return static_cast<int>(std::count_if(_state->Buffers.begin(), _state->Buffers.end(),
                                          [](const auto& entry) { return !entry.second.Clip.expired(); }));
}

void OpenAlBackend::VoiceStarted(const AudioVoice& voice, std::string_view, std::int64_t) {
    State& s = *_state;
    s.MakeCurrent();
    State::Slot* slot = s.SlotFor(voice.Slot);
    if (!slot || !voice.Clip) return;
    const ALuint buffer = s.BufferFor(voice.Clip);
    if (buffer == 0) return;
    // Stopped first because OpenAL refuses a new buffer on a source that is playing, as it may be
    // after a restart or when an earlier voice's tail still sounds in this slot.
    alSourceStop(slot->Source);
    alSourcei(slot->Source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(slot->Source, AL_LOOPING, voice.Loop ? AL_TRUE : AL_FALSE);
    alSourcef(slot->Source, AL_GAIN, voice.Gain);
    alSourcef(slot->Source, AL_PITCH, voice.Pitch);
    // The offset counts clip frames and refers to the attached buffer, so it follows the attach;
    // the fraction is dropped, 1000.7 becoming 1000.
    if (voice.Position > 0.0) alSourcei(slot->Source, AL_SAMPLE_OFFSET, static_cast<ALint>(voice.Position));
    // A voice that starts paused keeps its offset, and the play call in Mix begins from there once
    // it is resumed.
    if (!voice.Paused) alSourcePlay(slot->Source);
    // Remembering what was just sent means the Mix right after a start has nothing to send again
    // for this voice.
    slot->Buffer = buffer;
    slot->Gain = voice.Gain;
    slot->Pitch = voice.Pitch;
    slot->Loop = voice.Loop;
    slot->Paused = voice.Paused;
    slot->Live = true;
}

void OpenAlBackend::VoiceEnded(const AudioVoice& voice, bool finished) {
    State& s = *_state;
    if (voice.Slot >= s.Slots.size()) return;
    State::Slot& slot = s.Slots[voice.Slot];
    // A voice that got no source or no buffer in a fresh slot was never live, so there is nothing
    // to stop.
    if (!slot.Live) return;
    slot.Live = false;
    // One that ran out is left to finish its last few milliseconds on the device.
    if (!finished) {
        s.MakeCurrent();
        // A finished voice skips this and keeps its buffer attached, which DropStaleBuffers allows
        // for.
        alSourceStop(slot.Source);
    }
}

// On a playback device the frame count goes unused, since the device consumes sound by its own
// clock; on loopback exactly that many frames are rendered.
void OpenAlBackend::Mix(std::span<const AudioVoice> voices, int frames) {
    State& s = *_state;
    s.MakeCurrent();
    for (const AudioVoice& voice : voices) {
        if (!voice.Active || voice.Slot >= s.Slots.size()) continue;
        State::Slot& slot = s.Slots[voice.Slot];
        if (!slot.Live) continue;
        // The assignment inside the call updates the remembered value in the same step as it is
        // sent; pitch and loop work the same way.
        if (slot.Gain != voice.Gain) alSourcef(slot.Source, AL_GAIN, slot.Gain = voice.Gain);
        if (slot.Pitch != voice.Pitch) alSourcef(slot.Source, AL_PITCH, slot.Pitch = voice.Pitch);
        if (slot.Loop != voice.Loop) alSourcei(slot.Source, AL_LOOPING, (slot.Loop = voice.Loop) ? AL_TRUE : AL_FALSE);
        if (slot.Paused != voice.Paused) {
            slot.Paused = voice.Paused;
            // Pausing keeps the source's position, so the play call on resume goes on from there.
            if (voice.Paused) alSourcePause(slot.Source);
            else alSourcePlay(slot.Source);
        }
    }
    // Rendering follows the updates so that this block already has the new settings. 735 stereo
    // frames need 1470 floats of scratch; a mix of 0 frames renders nothing.
    if (s.Render && frames > 0) {
        s.Scratch.resize(static_cast<std::size_t>(frames) * static_cast<std::size_t>(s.Channels));
        s.Render(s.Device, s.Scratch.data(), frames);
        s.Rendered->Write(s.Scratch);
    }
}

}  // namespace Platform
