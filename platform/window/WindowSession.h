#pragma once
// The window and the renderer of a windowed run, open without owning the loop:
// for a caller that runs the frames itself (a script in the window) and only
// asks the session to show each frame and to handle the window's events.
//
// Open adds (or reuses) the runtime's Renderer and sets the runtime's screen
// size to the drawable size; PumpEvents keeps it so after every resize. The
// pointer events gathered in Window().Pointer() are left for the caller, who
// may ignore them.

#include <filesystem>
#include <string>

#include "platform/scene/Runtime.h"
#include "platform/window/Window.h"
#include "platform/window/WindowOptions.h"

namespace Platform {

class Renderer;

class WindowSession {
public:
    explicit WindowSession(Runtime& runtime) : _runtime(&runtime) {}
    ~WindowSession() { Close(); }
    WindowSession(const WindowSession&) = delete;
    WindowSession& operator=(const WindowSession&) = delete;

    // Opens the window and starts the renderer. On failure `error` is one line
    // for the user naming --headless, and nothing stays open.
    bool Open(const WindowOptions& options, std::string& error);
    // Stops the renderer (while its context is still there), then closes the window.
    void Close();
    bool IsOpen() const { return _renderer != nullptr; }

    // Handles every waiting event and brings the screen size up to date.
    void PumpEvents();
    // Shows the frame the runtime has just rendered.
    void Present();
    bool CloseRequested() const { return _window.CloseRequested(); }

    // The last rendered frame as a PNG; false with `error` before any frame.
    bool WriteScreenshot(const std::filesystem::path& file, std::string& error) const;

    Window& window() { return _window; }
    Renderer& renderer() { return *_renderer; }

private:
    Runtime* _runtime;
    Window _window;
    Renderer* _renderer = nullptr;
};

}  // namespace Platform
