/*
 * Turns a stream of frame times into a quality level. Observe skips settling frames, gathers the
 * rest into a stretch and compares its median with the target. ChangeTo then starts measuring
 * afresh, so samples from two levels never mix, while the retry times and pauses outlive the
 * change.
 */
#include "platform/render/QualityGovernor.h"

#include <algorithm>
#include <cmath>

namespace Platform {

QualityGovernor::QualityGovernor(RenderQuality start) : QualityGovernor(start, Tuning{}) {}

QualityGovernor::QualityGovernor(RenderQuality start, Tuning tuning) : _tuning(tuning), _level(start) {
    // Clamped first, as it bounds QuickFrames below; the cap keeps writes inside _samples.
    _tuning.MeasureFrames = std::clamp(_tuning.MeasureFrames, 1, MaxSamples);
    _tuning.QuickFrames = std::clamp(_tuning.QuickFrames, 1, _tuning.MeasureFrames);
    _settle = _tuning.SettleFrames;
    for (float& pause : _retryPause) pause = _tuning.RetrySeconds;
}

float QualityGovernor::Median(int count) const {
    float sorted[MaxSamples];
    std::copy_n(_samples, count, sorted);
    // Only the middle element needs its sorted place; an even count takes the upper middle, index
    // 12 of 24.
    std::nth_element(sorted, sorted + count / 2, sorted + count);
    return sorted[count / 2];
}

void QualityGovernor::ChangeTo(RenderQuality level) {
    _level = level;
    _count = 0;
    _settle = _tuning.SettleFrames;
    _roomySeconds = 0.0f;
    _stretchSeconds = 0.0f;
}

RenderQuality QualityGovernor::Observe(float busyMilliseconds, float frameSeconds) {
    // Advances on settling and rejected frames too, so retry pauses keep running out.
    _clock += std::max(0.0f, frameSeconds);
    if (!std::isfinite(busyMilliseconds) || busyMilliseconds < 0.0f) return _level;
    if (_settle > 0) {
        --_settle;
        return _level;
    }
    _samples[_count++] = busyMilliseconds;
    _stretchSeconds += std::max(0.0f, frameSeconds);
    const float target = _tuning.TargetMilliseconds;
    // Far too slow: a few frames are evidence enough.
    const bool quick =
        _count >= _tuning.QuickFrames && _count < _tuning.MeasureFrames && Median(_count) > 2.0f * target;
    if (!quick && _count < _tuning.MeasureFrames) return _level;
    const float median = Median(_count);
    _lastMedian = median;
    _count = 0;
    const float stretch = _stretchSeconds;
    _stretchSeconds = 0.0f;

    const int level = static_cast<int>(_level);
    if (median > target) {
        _roomySeconds = 0.0f;
        if (level == static_cast<int>(LowestQuality)) return _level;
        // Left for being too slow: not again for a while, and each time for longer.
        _retryAt[level] = _clock + _retryPause[level];
        _retryPause[level] *= 2.0f;
        // With a target of 8.3 and a median of 24 at High, Medium is expected to take 15.6, still
        // too slow, so the drop goes straight to Low.
        int down = level - 1;
        for (float expected = median * _tuning.NextLevelShare;
             down > static_cast<int>(LowestQuality) && expected > target; expected *= _tuning.NextLevelShare)
            --down;
        ChangeTo(static_cast<RenderQuality>(down));
        return _level;
    }
    if (median < _tuning.UpShare * target) {
        _roomySeconds += stretch;
    } else {
        _roomySeconds = 0.0f;
    }
    const int up = level + 1;
    // _retryAt starts at 0, so a level not yet left for slowness has no pause to wait out.
    if (up < Levels && _roomySeconds >= _tuning.UpAfterSeconds && _clock >= _retryAt[up])
        ChangeTo(static_cast<RenderQuality>(up));
    return _level;
}

}  // namespace Platform
