#pragma once
// A decoded sound: interleaved float PCM, mono or stereo, at its own sample
// rate. Clips never change once made, so sources and the voices still sounding
// share one copy through std::shared_ptr<const AudioClip>.
//
// A late clip (CreateLate) is handed out before its samples exist, so that a
// start need not wait for sounds being made in the background: its name,
// format and length are fixed from the start (the game's timing depends on
// them), its samples arrive once through Deliver. Until then samples() is
// empty and mixers play it as silence.

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Platform {

class AudioClip {
public:
    // Throws std::invalid_argument unless channels is 1 or 2, sampleRate > 0 and
    // the sample count is a whole number of frames.
    AudioClip(std::string name, int channels, int sampleRate, std::vector<float> samples);

    static std::shared_ptr<const AudioClip> Create(std::string name, int channels, int sampleRate,
                                                   std::vector<float> samples);
    // A clip of `frames` frames whose samples come later; not ready until Deliver.
    static std::shared_ptr<AudioClip> CreateLate(std::string name, int channels, int sampleRate, std::int64_t frames);
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // Gives a late clip its samples, once, from one thread. False (and nothing
    // changes) when the clip is not late, was delivered already or the count is
    // not frames() * channels().
    bool Deliver(std::vector<float> samples);
    // Whether the samples are there (always for a clip made whole).
    bool ready() const { return _ready.load(std::memory_order_acquire); }

    const std::string& name() const { return _name; }
    int channels() const { return _channels; }
    int sampleRate() const { return _sampleRate; }   // frames per second
    std::int64_t frames() const { return _frames; }  // samples per channel
    // Seconds, as the game's timed waits take them.
    float length() const { return static_cast<float>(static_cast<double>(_frames) / _sampleRate); }
    // Interleaved, nominally [-1, 1]; empty while a late clip is not ready.
    std::span<const float> samples() const {
        return ready() ? std::span<const float>(_samples) : std::span<const float>();
    }
    // Only once ready().
    float Sample(std::int64_t frame, int channel) const {
        return _samples[static_cast<std::size_t>(frame * _channels + channel)];
    }

private:
    std::string _name;
    int _channels;
    int _sampleRate;
    std::int64_t _frames;
    std::vector<float> _samples;  // written once by Deliver before _ready, read only after it
    std::atomic<bool> _ready{true};
};

}  // namespace Platform
