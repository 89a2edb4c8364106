#pragma once
// The game's window: an SDL2 window with an OpenGL 3.3 core context, high-DPI
// aware (the drawable may have more pixels than the window has units),
// resizable, with F11 toggling desktop fullscreen. Mouse and touch drive the
// one pointer (the first finger only); positions are drawable pixels from the
// bottom left, as the engine's screen points are.

#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "platform/window/PointerQueue.h"
#include "platform/window/WindowOptions.h"

namespace Platform {

class Window {
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Whether a window could be opened at all: false, with the same one-line
    // message Open gives, when the environment names no display. Lets a front
    // end refuse before it starts anything else (sound, the game).
    static bool DisplayAvailable(const std::string& programName, std::string& error);

    // Opens the window and makes its GL context current. On failure `error` is
    // one line for the user, starting with the program name and naming --headless.
    bool Open(const WindowOptions& options, std::string& error);
    void Close();
    bool IsOpen() const;

    // Handles every waiting event: closing, F11, minimising, the pointer.
    void PollEvents();
    // Sleeps until an event arrives or `timeoutMs` passes, then handles the events.
    void WaitEvents(int timeoutMs);

    bool CloseRequested() const { return _closeRequested; }
    bool IsMinimised() const { return _minimised; }
    bool IsFullscreen() const;
    void SetFullscreen(bool fullscreen);
    void ToggleFullscreen() { SetFullscreen(!IsFullscreen()); }

    glm::ivec2 DrawableSize() const;  // pixels of the GL framebuffer
    glm::ivec2 WindowSize() const;    // screen units
    void SetSize(int width, int height);

    PointerQueue& Pointer() { return _pointer; }
    void SwapBuffers();
    // A steady clock in seconds.
    static double Seconds();

private:
    struct Native;
    void Handle(const void* event);
    glm::vec2 FromWindowUnits(float x, float y) const;

    std::unique_ptr<Native> _native;
    PointerQueue _pointer;
    bool _closeRequested = false;
    bool _minimised = false;
};

}  // namespace Platform
