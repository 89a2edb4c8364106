/*
 * Sums the active voices into a scratch buffer and appends each mix to a PcmCapture, while a
 * separate ring logs voice starts. The two paths share no state: VoiceStarted() touches only the
 * log, and Mix() only the audio and its frame count.
 */
#include "platform/audio/RecordingBackend.h"

#include <algorithm>
#include <stdexcept>

#include "platform/audio/VoiceMixer.h"

namespace Platform {
namespace {
// Runs while _options is initialised, which is declared before _mixed, so bad options throw before
// any buffer is sized from them.
RecordingOptions Checked(RecordingOptions options) {
    if (options.Channels != 1 && options.Channels != 2)
        throw std::invalid_argument("recording backend: channels must be 1 or 2");
    if (options.SampleRate <= 0) throw std::invalid_argument("recording backend: sample rate must be positive");
    // VoiceStarted() takes a remainder by the log's size, which must not be zero.
    if (options.LogCapacity == 0) options.LogCapacity = 1;
    return options;
}
}  // namespace

RecordingBackend::RecordingBackend(RecordingOptions options)
    : _options(Checked(options)), _mixed(_options.Channels, _options.SampleRate, _options.KeepSeconds) {
    // Room for a tenth of a second per mix, the longest a windowed frame gets.
    _scratch.reserve(static_cast<std::size_t>(_options.SampleRate / 10 + 1) *
                     static_cast<std::size_t>(_options.Channels));
    _played.resize(_options.LogCapacity);
    // Room for the game's source and clip names: a sound started in a frame does not allocate.
    for (PlayedSound& entry : _played) {
        entry.Source.reserve(NameCapacity);
        entry.Clip.reserve(NameCapacity);
    }
}

void RecordingBackend::VoiceStarted(const AudioVoice& voice, std::string_view sourceName, std::int64_t startFrame) {
    // Once the log is full this is the oldest entry. Its strings are assigned in place to reuse
    // their storage.
    PlayedSound& entry = _played[_playedCount % _played.size()];
    entry.Source.assign(sourceName);
    entry.Clip.assign(voice.Clip ? std::string_view(voice.Clip->name()) : std::string_view());
    entry.StartFrame = startFrame;
    entry.Volume = voice.Gain;
    entry.Pitch = voice.Pitch;
    entry.OneShot = voice.OneShot;
    ++_playedCount;
}

void RecordingBackend::Mix(std::span<const AudioVoice> voices, int frames) {
    if (frames <= 0) return;
    // Counted before the early return, so FramesMixed() advances even when no audio is kept.
    _framesMixed += frames;
    if (_mixed.CapacityFrames() == 0) return;  // nothing is kept, so nothing needs mixing
    const std::size_t size = static_cast<std::size_t>(frames) * static_cast<std::size_t>(_options.Channels);
    // VoiceMixer adds to what is there, so each mix has to start from silence.
    _scratch.assign(size, 0.0f);
    for (const AudioVoice& voice : voices)
        if (voice.Active && voice.Frames > 0) VoiceMixer::Mix(voice, _scratch, _options.Channels);
    _mixed.Write(_scratch);
}

std::vector<PlayedSound> RecordingBackend::Played() const {
    std::vector<PlayedSound> out;
    const std::uint64_t capacity = _played.size();
    // With 4 slots and 6 starts, first is 2, and entries 2 to 5 are read from slots 2, 3, 0 and 1.
    const std::uint64_t first = _playedCount > capacity ? _playedCount - capacity : 0;
    out.reserve(static_cast<std::size_t>(_playedCount - first));
    for (std::uint64_t i = first; i < _playedCount; ++i) out.push_back(_played[i % capacity]);
    return out;
}

// The entries keep their string storage; with the count at zero they are unreachable and get
// overwritten from slot 0.
void RecordingBackend::ClearPlayed() { _playedCount = 0; }

}  // namespace Platform
