#pragma once
// The headless output: mixes every voice into float PCM in memory, one audio
// frame at a time, and logs what each source played. Tests read the mix to hear
// what a player would; long runs cap it (or switch it off) through the options.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/PcmCapture.h"

namespace Platform {

struct RecordingOptions {
    int Channels = 2;  // 1 or 2
    int SampleRate = AudioBackend::DefaultSampleRate;
    double KeepSeconds = 120.0;      // newest mixed audio kept; <= 0 mixes nothing
    std::size_t LogCapacity = 4096;  // newest played sounds kept
};

// One start of a voice, as the log keeps it.
struct PlayedSound {
    std::string Source;  // name of the source's object
    std::string Clip;
    std::int64_t StartFrame = 0;  // output frame the sound began at
    float Volume = 0.0f;          // gain at the start (0 when the source was muted)
    float Pitch = 1.0f;
    bool OneShot = false;
};

class RecordingBackend final : public AudioBackend {
public:
    explicit RecordingBackend(RecordingOptions options = {});

    std::string_view Name() const override { return "recording"; }
    int SampleRate() const override { return _options.SampleRate; }
    void VoiceStarted(const AudioVoice& voice, std::string_view sourceName, std::int64_t startFrame) override;
    void VoiceEnded(const AudioVoice&, bool) override {}
    void Mix(std::span<const AudioVoice> voices, int frames) override;

    const RecordingOptions& options() const { return _options; }
    // The mix, unclipped: overlapping voices add, so a sum above 1 is kept as it is.
    const PcmCapture& Mixed() const { return _mixed; }
    PcmCapture& Mixed() { return _mixed; }
    std::int64_t FramesMixed() const { return _framesMixed; }

    // Played sounds, oldest first (older ones beyond LogCapacity are dropped).
    std::vector<PlayedSound> Played() const;
    std::uint64_t PlayedCount() const { return _playedCount; }  // ever, including dropped ones
    void ClearPlayed();

private:
    RecordingOptions _options;
    PcmCapture _mixed;
    std::vector<float> _scratch;  // one mix; grows only when a longer frame than any before comes
    static constexpr std::size_t NameCapacity = 31;
    std::vector<PlayedSound> _played;  // ring of LogCapacity entries
    std::uint64_t _playedCount = 0;
    std::int64_t _framesMixed = 0;
};

}  // namespace Platform
