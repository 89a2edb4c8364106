/*
 * Finds the frame's pointer edges by comparing each sample with the previous one, so BeginFrame
 * must run once per frame.
 */
#include "platform/input/Input.h"

#include "platform/scene/Runtime.h"

namespace Platform {

void Input::BeginFrame(const PointerSample& sample) {
    _down = sample.Pressed && !_wasPressed;
    _up = !sample.Pressed && _wasPressed;
    _held = sample.Pressed;
    _wasPressed = sample.Pressed;
    _position = sample.Position;
    _keys = sample.Keys;
}

Input& Input::Get() { return Runtime::Current().input(); }

}  // namespace Platform
