/*
 * Holds one decoded sound and guards the moment its samples become visible to readers. A clip made
 * whole has its format checked in the constructor and is ready at once. A late clip goes through
 * the same checks with no samples, then has its length set and its ready flag lowered until
 * Deliver fills it in.
 */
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
    // The channel check has to come first: it keeps a zero out of this modulo and out of the
    // division below. In stereo, 5 samples are refused and 6 make 3 frames.
    if (_samples.size() % static_cast<std::size_t>(channels) != 0)
        throw std::invalid_argument("audio clip '" + _name + "': " + std::to_string(_samples.size()) +
                                    " samples do not make whole stereo frames");
    _frames = static_cast<std::int64_t>(_samples.size()) / channels;
}

std::shared_ptr<const AudioClip> AudioClip::Create(std::string name, int channels, int sampleRate,
                                                   std::vector<float> samples) {
    return std::make_shared<const AudioClip>(std::move(name), channels, sampleRate, std::move(samples));
}

std::shared_ptr<AudioClip> AudioClip::CreateLate(std::string name, int channels, int sampleRate, std::int64_t frames) {
    if (frames < 0)
        throw std::invalid_argument("audio clip '" + name + "': " + std::to_string(frames) + " frames is negative");
    // An empty sample list passes the constructor's whole-frame check and gives 0 frames, which
    // the next line replaces with the promised length.
    auto clip = std::make_shared<AudioClip>(std::move(name), channels, sampleRate, std::vector<float>());
    clip->_frames = frames;
    clip->_ready.store(false, std::memory_order_relaxed);
    return clip;
}

bool AudioClip::Deliver(std::vector<float> samples) {
    // A late stereo clip of 22050 frames takes exactly 44100 samples; a count that differs would
    // contradict the length already handed out.
    if (ready() || samples.size() != static_cast<std::size_t>(_frames) * static_cast<std::size_t>(_channels))
        return false;
    _samples = std::move(samples);
    // The release store comes after the samples are in place and pairs with the acquire load in
    // ready(), so a thread that sees true also sees the full vector.
    _ready.store(true, std::memory_order_release);
    return true;
}

}  // namespace Platform
