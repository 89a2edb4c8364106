#include "platform/audio/AudioClip.h"

#include <stdexcept>

namespace Platform {

AudioClip::AudioClip(std::string name, int channels, int sampleRate, std::vector<float> samples)
    : _name(std::move(name)), _channels(channels), _sampleRate(sampleRate), _frames(0), _samples(std::move(samples)) {
    if (channels != 1 && channels != 2)
        throw std::invalid_argument("audio clip '" + _name + "': " + std::to_string(channels) +
                                    " channels, expected 1 or 2");
    if (sampleRate <= 0)
        throw std::invalid_argument("audio clip '" + _name + "': sample rate " + std::to_string(sampleRate) +
                                    " must be positive");
    if (_samples.size() % static_cast<std::size_t>(channels) != 0)
        throw std::invalid_argument("audio clip '" + _name + "': " + std::to_string(_samples.size()) +
                                    " samples do not make whole stereo frames");
    _frames = static_cast<std::int64_t>(_samples.size()) / channels;
}

std::shared_ptr<const AudioClip> AudioClip::Create(std::string name, int channels, int sampleRate,
                                                   std::vector<float> samples) {
    return std::make_shared<const AudioClip>(std::move(name), channels, sampleRate, std::move(samples));
}

}  // namespace Platform
