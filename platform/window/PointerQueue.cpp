#include "platform/window/PointerQueue.h"

namespace Platform {

void PointerQueue::Push(const PointerSample& sample) {
    if (_count == Capacity) {
        // Full (a frame that never came): drop the oldest press and release
        // together, so that downs and ups still alternate.
        _head = (_head + 2) % Capacity;
        _count -= 2;
    }
    _ring[static_cast<std::size_t>((_head + _count) % Capacity)] = sample;
    ++_count;
}

void PointerQueue::Press(glm::vec2 position) {
    _current.Position = position;
    if (_current.Pressed) return;
    _current.Pressed = true;
    Push(_current);
}

void PointerQueue::Release(glm::vec2 position) {
    _current.Position = position;
    if (!_current.Pressed) return;
    _current.Pressed = false;
    Push(_current);
}

void PointerQueue::Move(glm::vec2 position) { _current.Position = position; }

PointerSample PointerQueue::Next() {
    PointerSample sample = _current;
    if (_count > 0) {
        sample = _ring[static_cast<std::size_t>(_head)];
        _head = (_head + 1) % Capacity;
        --_count;
    }
    sample.Keys = _keys;
    _keys = 0;
    return sample;
}

}  // namespace Platform
