#include "app/harness/FrameDriver.h"

#include <cmath>

#include "platform/log/Log.h"
#include "platform/scene/Runtime.h"
#include "platform/time/Time.h"

namespace App::Harness {

FrameDriver::FrameDriver(Platform::Runtime& runtime, float dt, std::int64_t frameLimit)
    : _runtime(&runtime), _dt(dt), _frameLimit(frameLimit) {
    // Whatever the log holds before the first harness frame belongs to the scene
    // loaded at start-up (the boot scene), unless a load is recorded later.
    Platform::EventLog& log = Platform::EventLog::Instance();
    const std::uint64_t next = log.NextSequence();
    _sceneStart = 0;
    if (log.Contains("scene", "", 0)) {
        for (const Platform::LoggedEvent& event : log.Since(0))
            if (event.Kind == "scene") _sceneStart = event.Sequence;
    }
    if (_sceneStart > next) _sceneStart = next;
    _position = runtime.input().NextSample().Position;
}

void FrameDriver::SetPointer(bool pressed, glm::vec2 position) {
    _pressed = pressed;
    _position = position;
}

bool FrameDriver::Step() {
    if (LimitReached()) return false;
    Platform::EventLog& log = Platform::EventLog::Instance();
    const std::uint64_t before = log.NextSequence();
    const Platform::PointerSample sample{_pressed, _position, _keys};
    _keys = 0;
    if (_observer) _observer(sample);
    _runtime->input().SetSample(sample);
    _runtime->Frame(_dt);
    ++_frames;
    _seconds += static_cast<double>(_dt);
    // A scene load is rare: only then is the frame's part of the log copied out.
    if (log.Contains("scene", "", before)) {
        for (const Platform::LoggedEvent& event : log.Since(before))
            if (event.Kind == "scene") _sceneStart = event.Sequence;
    }
    if (_afterFrame && !_afterFrame()) _ended = true;
    return true;
}

std::int64_t FrameDriver::FramesFor(double seconds) const {
    if (!(seconds > 0.0) || !(_dt > 0.0f)) return 0;  // also NaN
    // As the game's waits do: the frame that reaches the time ends the wait, even
    // where the float frame time falls a hair short of the decimal one (0.02).
    const double frames = std::ceil((seconds - Platform::Time::WaitTolerance) / static_cast<double>(_dt));
    if (frames <= 0.0) return 1;
    // Converting a double beyond the range of the integer is undefined: saturate first.
    constexpr double Largest = 9.0e18;
    if (!(frames < Largest)) return static_cast<std::int64_t>(Largest);
    return static_cast<std::int64_t>(frames);
}

}  // namespace App::Harness
