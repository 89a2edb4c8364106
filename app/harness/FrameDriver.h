#pragma once
// Runs the game's frames for the harness: sets the pointer sample before each
// frame (the only way the harness acts on the game), counts frames and frame
// time, honours the run's frame limit and remembers where the current scene's
// events begin in the event log.

#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>

#include <glm/vec2.hpp>

#include "platform/input/Input.h"

namespace Platform {
class Runtime;
}

namespace App::Harness {

class FrameDriver {
public:
    // `frameLimit` 0: no limit.
    FrameDriver(Platform::Runtime& runtime, float dt, std::int64_t frameLimit = 0);

    Platform::Runtime& runtime() const { return *_runtime; }
    float Dt() const { return _dt; }

    void SetPointer(bool pressed, glm::vec2 position);
    // Keys (Platform::KeyBit mask) that go down before the next frame, and only that one.
    void PressKeys(std::uint32_t keys) { _keys |= keys; }
    bool PointerPressed() const { return _pressed; }
    glm::vec2 PointerPosition() const { return _position; }

    // One frame with the current pointer. Returns false (and runs nothing) once the
    // frame limit is reached.
    bool Step();
    // Also true once the after-frame hook has ended the run.
    bool LimitReached() const { return _ended || (_frameLimit > 0 && _frames >= _frameLimit); }

    // Runs after every frame (the window shows the frame and handles its events);
    // returning false ends the run as the frame limit does (the window was closed).
    void SetAfterFrame(std::function<bool()> afterFrame) { _afterFrame = std::move(afterFrame); }
    // Sees the script commands that act on the game other than through the pointer
    // (`load`, `store`): the line, and whether it takes the next frame (a recording).
    void SetCommandObserver(std::function<void(std::string_view, bool)> observer) {
        _commandObserver = std::move(observer);
    }
    void NoteCommand(std::string_view text, bool takesFrame) {
        if (_commandObserver) _commandObserver(text, takesFrame);
    }
    // Sees the sample of every frame just before it runs (a recording).
    void SetSampleObserver(std::function<void(const Platform::PointerSample&)> observer) {
        _observer = std::move(observer);
    }

    std::int64_t Frames() const { return _frames; }  // frames run by this driver
    double Seconds() const { return _seconds; }      // their frame time (unscaled)
    // Frames covering `seconds` of frame time: 0 for none, else the frame that reaches
    // them ends them (Platform::Time::WaitTolerance), so 1 s at 0.02 s is 50 frames, not 51.
    std::int64_t FramesFor(double seconds) const;

    // Event log sequence at which the active scene's events begin.
    std::uint64_t SceneStartSequence() const { return _sceneStart; }

private:
    Platform::Runtime* _runtime;
    float _dt;
    std::int64_t _frameLimit;
    std::int64_t _frames = 0;
    double _seconds = 0.0;
    bool _pressed = false;
    glm::vec2 _position{0.0f};
    std::uint32_t _keys = 0;
    std::uint64_t _sceneStart = 0;
    std::function<bool()> _afterFrame;
    std::function<void(const Platform::PointerSample&)> _observer;
    std::function<void(std::string_view, bool)> _commandObserver;
    bool _ended = false;
};

}  // namespace App::Harness
