/*
 * Keeps the newest frames in a ring where absolute frame f sits in slot f % _capacity. Write()
 * appends until the ring has its full size, then overwrites the oldest frames. _total is both the
 * frame count and the write position, and the readers derive the kept range from it.
 */
#include "platform/audio/PcmCapture.h"

#include <algorithm>
#include <cmath>

namespace Platform {

// The capacity rounds up to whole frames: 0.001 s at 44100 Hz is 44.1, so 45 are kept.
PcmCapture::PcmCapture(int channels, int sampleRate, double keepSeconds)
    : _channels(channels),
      _sampleRate(sampleRate),
      _capacity(keepSeconds > 0.0 ? static_cast<std::int64_t>(std::ceil(keepSeconds * sampleRate)) : 0) {
    // Reserve only: pages are touched as the run fills them.
    _ring.reserve(static_cast<std::size_t>(_capacity * _channels));
}

// The span must hold a multiple of _channels samples, or later frames would start in the wrong
// channel.
void PcmCapture::Write(std::span<const float> interleaved) {
    const std::int64_t frames = static_cast<std::int64_t>(interleaved.size()) / _channels;
    if (_capacity == 0) {
        _total += frames;
        return;
    }
    const std::size_t ringSize = static_cast<std::size_t>(_capacity * _channels);
    std::size_t from = 0;
    // A write longer than the ring keeps its tail only.
    if (frames > _capacity) {
        // Skipped frames still count, so the tail lands in its proper slots. With capacity 4,
        // stereo and _total 2, a write of 7 frames skips 6 samples, moves _total to 5 and fills
        // slots 1, 2, 3 and then 0.
        from = static_cast<std::size_t>((frames - _capacity) * _channels);
        _total += frames - _capacity;
        // Every slot is overwritten below, so the ring can count as full.
        _ring.resize(ringSize);
    }
    while (from < interleaved.size()) {
        if (_ring.size() < ringSize) {  // still filling: append within the reservation
            const std::size_t n = std::min(interleaved.size() - from, ringSize - _ring.size());
            _ring.insert(_ring.end(), interleaved.begin() + static_cast<std::ptrdiff_t>(from),
                         interleaved.begin() + static_cast<std::ptrdiff_t>(from + n));
            from += n;
            _total += static_cast<std::int64_t>(n) / _channels;
            continue;
        }
        // While filling, _total equals the frames in the ring, so the first overwrite starts at
        // slot 0. The copy stops at the ring's end and the loop carries on from the front.
        const std::size_t at = static_cast<std::size_t>((_total % _capacity) * _channels);
        const std::size_t n = std::min(interleaved.size() - from, ringSize - at);
        std::copy_n(interleaved.begin() + static_cast<std::ptrdiff_t>(from), n,
                    _ring.begin() + static_cast<std::ptrdiff_t>(at));
        from += n;
        _total += static_cast<std::int64_t>(n) / _channels;
    }
}

// Both must be reset together to keep slots and frame numbers matched; the reserved memory stays.
void PcmCapture::Clear() {
    _ring.clear();
    _total = 0;
}

float PcmCapture::At(std::int64_t frame, int channel) const {
    // With zero capacity no frame counts as kept, so the modulo below never divides by zero.
    if (!IsKept(frame) || channel < 0 || channel >= _channels) return 0.0f;
    return _ring[static_cast<std::size_t>((frame % _capacity) * _channels + channel)];
}

void PcmCapture::CopyFrames(std::int64_t first, std::int64_t count, std::vector<float>& out) const {
    out.clear();
    // With capacity 4 and _total 9, frames 5 to 8 are kept; asking for 4 frames from 3 yields 5
    // and 6.
    const std::int64_t begin = std::max(first, FirstKeptFrame());
    const std::int64_t end = std::min(first + count, _total);
    if (end <= begin) return;
    out.reserve(static_cast<std::size_t>((end - begin) * _channels));
    for (std::int64_t frame = begin; frame < end; ++frame) {
        const std::size_t at = static_cast<std::size_t>((frame % _capacity) * _channels);
        out.insert(out.end(), _ring.begin() + static_cast<std::ptrdiff_t>(at),
                   _ring.begin() + static_cast<std::ptrdiff_t>(at) + _channels);
    }
}

std::vector<float> PcmCapture::Samples() const {
    std::vector<float> out;
    CopyFrames(FirstKeptFrame(), KeptFrames(), out);
    return out;
}

}  // namespace Platform
