#pragma once
// The windowed game's fixed game step: measured frame time goes in, whole steps
// of the same length come out, and what is left carries to the next frame. The
// game then sees the same frame times at any display rate, so a recording made
// in the window replays frame for frame.

namespace Platform {

class FixedStep {
public:
    explicit FixedStep(float step) : _step(step > 0.0f ? step : 1.0f / 60.0f) {}

    // Adds `frameTime` seconds; returns how many whole steps are now due.
    int Advance(float frameTime);

    float Step() const { return _step; }
    double Carried() const { return _carried; }  // seconds toward the next step

private:
    float _step;
    double _carried = 0.0;
};

}  // namespace Platform
