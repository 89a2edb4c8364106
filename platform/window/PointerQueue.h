#pragma once
// Turns the pointer's events into one sample per frame without losing any
// press: a tap whose down and up arrive within one frame still shows a frame
// with the pointer down and then a frame with it up. Changes wait in a small
// ring; a frame takes the oldest waiting change, or the current state when
// none waits.

#include <array>
#include <cstdint>

#include <glm/vec2.hpp>

#include "platform/input/Input.h"

namespace Platform {

class PointerQueue {
public:
    static constexpr int Capacity = 32;  // changes waiting; far more than one frame of taps

    // Positions are pixels from the bottom left. A press while pressed, or a
    // release while released, is ignored (a second mouse button, a second finger).
    void Press(glm::vec2 position);
    void Release(glm::vec2 position);
    void Move(glm::vec2 position);
    // A key went down (KeyBit mask): it comes with the next sample.
    void PressKey(std::uint32_t keys) { _keys |= keys; }

    // The sample for the frame about to run.
    PointerSample Next();

    bool Pressed() const { return _current.Pressed; }
    glm::vec2 Position() const { return _current.Position; }
    int Waiting() const { return _count; }

private:
    void Push(const PointerSample& sample);

    std::array<PointerSample, Capacity> _ring{};
    int _head = 0;
    int _count = 0;
    PointerSample _current;
    std::uint32_t _keys = 0;
};

}  // namespace Platform
