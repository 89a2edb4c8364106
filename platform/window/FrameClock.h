#pragma once
// The windowed frame time: measured between frames, capped at MaxFrameTime so
// that a stall (a dragged window, a debugger) does not throw the game forward.

namespace Platform {

class FrameClock {
public:
    static constexpr float MaxFrameTime = 0.1f;  // seconds
    static constexpr float FirstFrameTime = 1.0f / 60.0f;

    // Seconds since the previous tick, capped; the first tick after a restart
    // has no previous one and gives FirstFrameTime.
    float Tick(double nowSeconds);
    // After a pause (the window was minimised): the time away does not count.
    void Restart() { _started = false; }

private:
    double _last = 0.0;
    bool _started = false;
};

}  // namespace Platform
