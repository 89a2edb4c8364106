#pragma once
// A decoded sound: interleaved float PCM, mono or stereo, at its own sample
// rate. Clips never change once made, so sources and the voices still sounding
// share one copy through std::shared_ptr<const AudioClip>.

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

    const std::string& name() const { return _name; }
    int channels() const { return _channels; }
    int sampleRate() const { return _sampleRate; }   // frames per second
    std::int64_t frames() const { return _frames; }  // samples per channel
    // Seconds, as the game's timed waits take them.
    float length() const { return static_cast<float>(static_cast<double>(_frames) / _sampleRate); }
    std::span<const float> samples() const { return _samples; }  // interleaved, nominally [-1, 1]
    float Sample(std::int64_t frame, int channel) const {
        return _samples[static_cast<std::size_t>(frame * _channels + channel)];
    }

private:
    std::string _name;
    int _channels;
    int _sampleRate;
    std::int64_t _frames;
    std::vector<float> _samples;
};

}  // namespace Platform
