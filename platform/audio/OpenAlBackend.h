#pragma once
// Sound output through OpenAL Soft (loaded on first use: OpenAlLibrary.h): one
// OpenAL source per voice slot, one buffer per clip (made on its first play),
// gain and pitch pushed each mix.
// The device plays in its own time; the module's timeline decides when voices
// start and stop.
//
// Open() falls back to silence when no device opens: one warning, and the game
// runs on. OpenLoopback() renders through the ALC_SOFT_loopback extension into
// memory instead of a device, for headless runs that want OpenAL's own mixing.

#include <memory>
#include <string>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/PcmCapture.h"

namespace Platform {

class OpenAlBackend final : public AudioBackend {
public:
    // The named device, or the system's default when `deviceName` is empty.
    // Returns a NullAudioBackend (after one Log::Warning) when none opens.
    static std::unique_ptr<AudioBackend> Open(const std::string& deviceName = {});
    // A loopback device that renders each mix into Rendered(); nullptr (after
    // one warning) when the extension or the format is missing.
    static std::unique_ptr<OpenAlBackend> OpenLoopback(int channels = 2, int sampleRate = DefaultSampleRate,
                                                       double keepSeconds = 120.0);

    ~OpenAlBackend() override;
    OpenAlBackend(const OpenAlBackend&) = delete;
    OpenAlBackend& operator=(const OpenAlBackend&) = delete;

    std::string_view Name() const override;
    int SampleRate() const override;
    void VoiceStarted(const AudioVoice& voice, std::string_view sourceName, std::int64_t startFrame) override;
    void VoiceEnded(const AudioVoice& voice, bool finished) override;
    void Mix(std::span<const AudioVoice> voices, int frames) override;

    const std::string& DeviceName() const;
    bool IsLoopback() const;
    // What the loopback device rendered (nullptr for a real device).
    const PcmCapture* Rendered() const;
    int BufferCount() const;  // buffers of clips still alive
    int UploadCount() const;  // buffers made since the device opened

    struct State;

private:
    explicit OpenAlBackend(std::unique_ptr<State> state);
    std::unique_ptr<State> _state;
};

}  // namespace Platform
