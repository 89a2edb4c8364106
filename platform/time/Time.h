#pragma once
// Frame time. The runtime sets it at the start of every frame; game code reads it.

#include <cstdint>

namespace Platform {

class Time {
public:
    static float DeltaTime() { return _deltaTime; }                  // scaled frame time (s)
    static float UnscaledDeltaTime() { return _unscaledDeltaTime; }  // measured or --dt (s)
    static float TimeScale() { return _timeScale; }
    // Negative values are treated as 0 (the game pauses; it cannot run backwards).
    static void SetTimeScale(float scale) { _timeScale = scale > 0.0f ? scale : 0.0f; }
    static double Now() { return _time; }                  // scaled seconds since start
    static double UnscaledNow() { return _unscaledTime; }  // unscaled seconds since start
    static float FixedDeltaTime() { return 0.02f; }
    // A wait ends in the frame in which its time is reached: time still to wait
    // below this counts as none, so that single-precision frame times (1/60 s is
    // not exact in a float) never cost a whole frame. Far below any frame the game
    // plays (1 ms and more).
    static constexpr double WaitTolerance = 1e-5;  // seconds
    static std::int64_t FrameCount() { return _frameCount; }
    // True while fixed steps run: DeltaTime() then reads the fixed step.
    static bool InFixedStep() { return _inFixedStep; }

    // Runtime only.
    static void BeginFrame(float unscaledDeltaTime, std::int64_t frame);
    static void SetInFixedStep(bool inFixedStep);
    static void Reset();

private:
    static inline float _deltaTime = 0.0f;
    static inline float _frameDeltaTime = 0.0f;
    static inline float _unscaledDeltaTime = 0.0f;
    static inline float _timeScale = 1.0f;
    static inline double _time = 0.0;
    static inline double _unscaledTime = 0.0;
    static inline std::int64_t _frameCount = 0;
    static inline bool _inFixedStep = false;
};

}  // namespace Platform
