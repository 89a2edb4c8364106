#pragma once
// The primary pointer (mouse or first finger). Positions are pixels from the
// bottom-left corner of the screen.

#include <cstdint>
#include <optional>
#include <string_view>

#include <glm/vec2.hpp>

namespace Platform {

// The keys the game itself answers to (F11 stays with the window). Bits of a mask.
enum class Key : std::uint32_t {
    Escape = 1u << 0,
    P = 1u << 1,
    M = 1u << 2,
};
constexpr std::uint32_t KeyBit(Key key) { return static_cast<std::uint32_t>(key); }
inline constexpr Key AllKeys[] = {Key::Escape, Key::P, Key::M};
// "escape", "p", "m": the names scripts use.
constexpr std::string_view KeyName(Key key) {
    switch (key) {
        case Key::Escape: return "escape";
        case Key::P: return "p";
        case Key::M: return "m";
    }
    return "";
}
// Unknown names give none.
constexpr std::optional<Key> KeyFromName(std::string_view name) {
    for (Key key : AllKeys)
        if (KeyName(key) == name) return key;
    return std::nullopt;
}

// What a front end reports for one frame.
struct PointerSample {
    bool Pressed = false;    // the pointer is down at the end of this frame
    glm::vec2 Position{0};   // pixels, origin bottom left
    std::uint32_t Keys = 0;  // KeyBit()s of the keys that went down since the previous frame
};

class Input {
public:
    // Runtime: the sample for the frame about to run.
    void BeginFrame(const PointerSample& sample);

    bool PointerDown() const { return _down; }  // went down this frame
    bool PointerHeld() const { return _held; }  // is down (including the frame it went down)
    bool PointerUp() const { return _up; }      // went up this frame
    glm::vec2 PointerPosition() const { return _position; }
    bool KeyDown(Key key) const { return (_keys & KeyBit(key)) != 0; }  // went down before this frame
    std::uint32_t KeysDown() const { return _keys; }

    // The sample the runtime uses when the front end gives none.
    void SetSample(const PointerSample& sample) { _next = sample; }
    const PointerSample& NextSample() const { return _next; }

    void SetScreenSize(int width, int height) {
        _width = width;
        _height = height;
    }
    int ScreenWidth() const { return _width; }
    int ScreenHeight() const { return _height; }

    // Shortcuts through the current runtime, for game code.
    static Input& Get();
    static bool GetPointerDown() { return Get().PointerDown(); }
    static bool GetPointer() { return Get().PointerHeld(); }
    static bool GetPointerUp() { return Get().PointerUp(); }
    static glm::vec2 GetPointerPosition() { return Get().PointerPosition(); }

private:
    PointerSample _next;
    bool _down = false;
    bool _held = false;
    bool _up = false;
    bool _wasPressed = false;
    std::uint32_t _keys = 0;
    glm::vec2 _position{0};
    int _width = 1080;
    int _height = 1920;
};

}  // namespace Platform
