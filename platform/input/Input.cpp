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

std::optional<Key> KeyFromName(std::string_view name) {
    for (Key key : AllKeys)
        if (KeyName(key) == name) return key;
    return std::nullopt;
}

std::string_view KeyName(Key key) {
    switch (key) {
        case Key::Escape: return "escape";
        case Key::P: return "p";
        case Key::M: return "m";
    }
    return "";
}

Input& Input::Get() { return Runtime::Current().input(); }

}  // namespace Platform
