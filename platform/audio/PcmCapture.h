#pragma once
// Bounded store of mixed PCM: the newest `keepSeconds` of interleaved frames in
// a ring reserved up front, so a long headless run stays flat in memory while a
// test can still read everything a short run produced. Frames are addressed by
// their absolute index since the capture began.

#include <cstdint>
#include <span>
#include <vector>

namespace Platform {

class PcmCapture {
public:
    // keepSeconds <= 0 keeps nothing (frames are still counted).
    PcmCapture(int channels, int sampleRate, double keepSeconds);

    int channels() const { return _channels; }
    int sampleRate() const { return _sampleRate; }
    std::int64_t CapacityFrames() const { return _capacity; }

    // Appends whole frames; the oldest are dropped once the ring is full.
    void Write(std::span<const float> interleaved);
    void Clear();

    std::int64_t TotalFrames() const { return _total; }  // frames written since start or Clear
    std::int64_t FirstKeptFrame() const { return _total - KeptFrames(); }
    std::int64_t KeptFrames() const { return _total < _capacity ? _total : _capacity; }
    bool IsKept(std::int64_t frame) const { return frame >= FirstKeptFrame() && frame < _total; }
    // A kept sample; 0 for frames that were never written or are no longer kept.
    float At(std::int64_t frame, int channel) const;
    // Kept frames [first, first + count) (clipped to what is kept), interleaved, into `out`.
    void CopyFrames(std::int64_t first, std::int64_t count, std::vector<float>& out) const;
    // Everything kept, oldest first.
    std::vector<float> Samples() const;

private:
    int _channels;
    int _sampleRate;
    std::int64_t _capacity;  // frames
    std::int64_t _total = 0;
    std::vector<float> _ring;  // reserved to _capacity frames; grows within that, then wraps
};

}  // namespace Platform
