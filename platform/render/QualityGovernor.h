#pragma once
// The `auto` quality: picks the renderer's level from how long frames take.
// Fed every frame's busy time (the work of the frame, without waiting for the
// display), it steps one level down when the typical frame of the last stretch
// takes longer than the target (more than one when the level below would be
// too slow as well), and one level up after frames have left much
// room for a while. A level it had to leave is tried again only after a pause
// that doubles each time, so that a machine right at the edge does not flicker
// between two levels. No GL here.

#include <cstddef>
#include <optional>

#include "platform/render/RenderQuality.h"

namespace Platform {

class QualityGovernor {
public:
    struct Tuning {
        float TargetMilliseconds = 1000.0f / 120.0f;  // half the 60 Hz frame: room for the rest of the machine
        int SettleFrames = 8;         // ignored after a start or a change (shaders compile, pictures upload)
        int MeasureFrames = 24;       // the stretch whose median decides
        int QuickFrames = 6;          // enough to step down when frames take twice the target
        float UpShare = 0.55f;        // step up when the median stays under this share of the target ...
        float UpAfterSeconds = 4.0f;  // ... for this long
        float RetrySeconds = 15.0f;   // the first pause before a level left behind is tried again
        // About the share of a level's frame time that the next level down
        // takes: a stretch too slow for the level below as well steps down
        // past it at once, so that fewer slow frames are shown on the way
        // (0: one level at a time).
        float NextLevelShare = 0.65f;
    };

    explicit QualityGovernor(RenderQuality start);
    QualityGovernor(RenderQuality start, Tuning tuning);

    // One frame: its busy time, and the game time it covered. Returns the level
    // for the next frame (changed or not).
    RenderQuality Observe(float busyMilliseconds, float frameSeconds);
    RenderQuality Level() const { return _level; }
    // The median of the last stretch that was decided on; none before the first.
    std::optional<float> LastMedian() const { return _lastMedian; }
    const Tuning& tuning() const { return _tuning; }

private:
    static constexpr int Levels = static_cast<int>(HighestQuality) + 1;
    static constexpr int MaxSamples = 64;

    void ChangeTo(RenderQuality level);
    float Median(int count) const;

    Tuning _tuning;
    RenderQuality _level;
    float _samples[MaxSamples] = {};
    int _count = 0;
    int _settle = 0;
    float _roomySeconds = 0.0f;    // how long frames have left room to step up
    float _stretchSeconds = 0.0f;  // game time of the frames measured so far
    double _clock = 0.0;           // seconds observed in all
    double _retryAt[Levels] = {};  // when a level left for being too slow may be tried again
    float _retryPause[Levels] = {};
    std::optional<float> _lastMedian;
};

}  // namespace Platform
