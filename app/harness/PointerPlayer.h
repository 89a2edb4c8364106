#pragma once
// The built-in player's finger: one gesture at a time (tap, hold, drag), turned
// into the pointer sample of each frame. Aims are asked again every frame, so a
// gesture follows what moves on the screen; a drag's start stays where the finger
// went down, as a person's would.

#include <cstdint>
#include <functional>

#include <glm/vec2.hpp>

namespace App::Harness {

class FrameDriver;

class PointerPlayer {
public:
    // Where the finger should be this frame; false when the thing aimed at is gone.
    using Aim = std::function<bool(glm::vec2&)>;

    void Tap(Aim at);
    // Down for `frames` frames (at least 1), then up.
    void Hold(Aim at, std::int64_t frames);
    // Down at `from`, moves evenly to `to` over `frames` frames, stays there
    // `settleFrames` more frames, then up.
    void Drag(Aim from, Aim to, std::int64_t frames, std::int64_t settleFrames = 0);
    void Cancel();

    bool Busy() const { return _kind != Kind::None; }
    // A gesture ended early because its first aim failed.
    bool AimFailed() const { return _aimFailed; }
    std::int64_t GesturesStarted() const { return _started; }

    // Sets the pointer for the coming frame and advances the gesture.
    void Apply(FrameDriver& driver);

private:
    enum class Kind { None, Tap, Hold, Drag };
    void Begin(Kind kind);

    Kind _kind = Kind::None;
    Aim _at;
    Aim _to;
    std::int64_t _frames = 0;
    std::int64_t _settle = 0;
    std::int64_t _step = 0;
    glm::vec2 _start{0.0f};
    glm::vec2 _last{0.0f};
    bool _aimFailed = false;
    std::int64_t _started = 0;
};

}  // namespace App::Harness
