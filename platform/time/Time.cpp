/*
 * Holds the one set of clocks that game code reads: BeginFrame advances them, and SetInFixedStep
 * switches only what DeltaTime() reports.
 */
#include "platform/time/Time.h"

namespace Platform {

void Time::BeginFrame(float unscaledDeltaTime, std::int64_t frame) {
    _unscaledDeltaTime = unscaledDeltaTime;
    // The scale is applied here, so a change made during a frame counts from the next one.
    _frameDeltaTime = unscaledDeltaTime * _timeScale;
    _deltaTime = _frameDeltaTime;
    _time += _frameDeltaTime;
    _unscaledTime += unscaledDeltaTime;
    _frameCount = frame;
}

void Time::SetInFixedStep(bool inFixedStep) {
    _inFixedStep = inFixedStep;
    // Leaving a fixed step restores the frame's own delta.
    _deltaTime = inFixedStep ? FixedDeltaTime() : _frameDeltaTime;
}

void Time::Reset() {
    _deltaTime = _frameDeltaTime = _unscaledDeltaTime = 0.0f;
    _timeScale = 1.0f;
    _time = _unscaledTime = 0.0;
    _frameCount = 0;
    _inFixedStep = false;
}

}  // namespace Platform
