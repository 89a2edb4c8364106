/*
 * Opens a window and a renderer as a pair, so a caller can run its own frames and only ask for
 * events and presenting. The window comes first because the renderer starts on the GL context it
 * makes current, and closing runs the other way round. _renderer is set only after both have
 * started, so it doubles as the sign of an open session.
 */
#include "platform/window/WindowSession.h"

#include "platform/render/Renderer.h"

namespace Platform {

bool WindowSession::Open(const WindowOptions& options, std::string& error) {
    Close();
    if (!_window.Open(options, error)) return false;
    Renderer* renderer = _runtime->FindModule<Renderer>();
    // Close only shuts the module down and leaves it in the runtime, so a later Open finds it here
    // instead of adding a second.
    if (!renderer) renderer = &_runtime->AddModule<Renderer>();
    renderer->SetPresentFramebuffer(0);
    renderer->SetPresentDirect(true);
    // Showing a frame takes the window's copy of it away: a screenshot needs the
    // renderer to keep its own.
    renderer->SetKeepFrames(!options.Screenshot.empty());
    if (!renderer->Initialise(error)) {
        error = options.ProgramName + ": the renderer cannot start (" + error +
                "); run with --headless to play without a window";
        _window.Close();
        return false;
    }
    _renderer = renderer;
    const glm::ivec2 drawable = _window.DrawableSize();
    _runtime->input().SetScreenSize(drawable.x, drawable.y);
    return true;
}

void WindowSession::Close() {
    if (_renderer) _renderer->Shutdown();
    _renderer = nullptr;
    _window.Close();
}

void WindowSession::PumpEvents() {
    _window.PollEvents();
    const glm::ivec2 drawable = _window.DrawableSize();
    _runtime->input().SetScreenSize(drawable.x, drawable.y);
}

void WindowSession::Present() { _window.SwapBuffers(); }

bool WindowSession::WriteScreenshot(const std::filesystem::path& file, std::string& error) const {
    if (!_renderer) {
        error = "no window is open";
        return false;
    }
    return _renderer->WriteScreenshot(file, error);
}

}  // namespace Platform
