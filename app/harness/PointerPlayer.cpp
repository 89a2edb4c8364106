/*
 * Plays a tap, hold or drag as a small state machine that Apply moves on by one step per call.
 * Tap, Hold and Drag store their aims and frame counts, then Begin rewinds the step counter,
 * replacing any gesture still running. Step 0 puts the finger down; later steps hold or move it,
 * and the last one lifts it and returns to Kind::None.
 */
#include "app/harness/PointerPlayer.h"

#include <algorithm>

#include "app/harness/FrameDriver.h"

namespace App::Harness {

void PointerPlayer::Begin(Kind kind) {
    _kind = kind;
    _step = 0;
    _aimFailed = false;
    ++_started;
}

void PointerPlayer::Tap(Aim at) {
    _at = std::move(at);
    Begin(Kind::Tap);
}

void PointerPlayer::Hold(Aim at, std::int64_t frames) {
    _at = std::move(at);
    _frames = std::max<std::int64_t>(1, frames);
    Begin(Kind::Hold);
}

void PointerPlayer::Drag(Aim from, Aim to, std::int64_t frames, std::int64_t settleFrames) {
    _at = std::move(from);
    _to = std::move(to);
    // At least 1, because Apply divides by _frames to place the finger.
    _frames = std::max<std::int64_t>(1, frames);
    _settle = std::max<std::int64_t>(0, settleFrames);
    Begin(Kind::Drag);
}

void PointerPlayer::Cancel() { _kind = Kind::None; }

void PointerPlayer::Apply(FrameDriver& driver) {
    const glm::vec2 position = driver.PointerPosition();
    if (_kind == Kind::None) {
        driver.SetPointer(false, position);
        return;
    }
    // If the first aim fails, the finger never goes down and the gesture ends at once.
    if (_step == 0) {
        glm::vec2 first{0.0f};
        if (!_at(first)) {
            _aimFailed = true;
            _kind = Kind::None;
            driver.SetPointer(false, position);
            return;
        }
        _start = _last = first;
        driver.SetPointer(true, first);
        ++_step;
        return;
    }
    switch (_kind) {
        case Kind::Tap:
            driver.SetPointer(false, _last);
            _kind = Kind::None;
            return;
        case Kind::Hold:
            // Step 0 was already one frame down, so _frames = 3 gives steps 0, 1 and 2 down and
            // the release at step 3.
            if (_step < _frames) {
                glm::vec2 at{0.0f};
                if (_at(at)) _last = at;  // a vanished target keeps the finger still
                driver.SetPointer(true, _last);
                ++_step;
                return;
            }
            driver.SetPointer(false, _last);
            _kind = Kind::None;
            return;
        case Kind::Drag: {
            glm::vec2 to{0.0f};
            if (!_to(to)) to = _last;
            // With _frames = 4, steps 1 to 4 give t = 0.25, 0.5, 0.75 and 1. With _settle = 2,
            // steps 5 and 6 stay on the target and step 7 lifts.
            if (_step <= _frames) {
                const float t = static_cast<float>(_step) / static_cast<float>(_frames);
                _last = _start + (to - _start) * t;
                driver.SetPointer(true, _last);
                ++_step;
                return;
            }
            if (_step <= _frames + _settle) {
                _last = to;
                driver.SetPointer(true, _last);
                ++_step;
                return;
            }
            driver.SetPointer(false, _last);
            _kind = Kind::None;
            return;
        }
        case Kind::None: return;
    }
}

}  // namespace App::Harness
