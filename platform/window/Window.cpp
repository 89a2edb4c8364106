/*
 * Owns the SDL window with its OpenGL 3.3 core context, and turns SDL's events into pointer
 * changes, key presses and the close and minimised flags. Open starts the video subsystem, then
 * creates the window, then the context; Close releases whichever of these exist in the reverse
 * order, so it serves failure, reopening and destruction alike. PollEvents and WaitEvents both
 * pass events to Handle, which updates the state the frame loop reads. Mouse and touch share one
 * pointer, in drawable pixels from the bottom left.
 */
#include "platform/window/Window.h"

#include <SDL.h>

#include <cstdlib>

#include "platform/log/Log.h"

namespace Platform {
namespace {

constexpr const char* HeadlessHint = "; run with --headless to play without a window";

// A variable that is set but empty counts as not set.
bool HasEnv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

}  // namespace

// VideoStarted records a successful subsystem start, so that Close gives it back exactly once.
// Finger has a meaning only while FingerDown is true.
struct Window::Native {
    SDL_Window* Handle = nullptr;
    SDL_GLContext Context = nullptr;
    bool VideoStarted = false;
    bool FingerDown = false;
    SDL_FingerID Finger = 0;
};

Window::Window() : _native(std::make_unique<Native>()) {}

Window::~Window() { Close(); }

bool Window::IsOpen() const { return _native->Handle != nullptr; }

// Reads only the environment: true means a display is named, not that it can be reached, which
// shows when Open starts SDL.
bool Window::DisplayAvailable(const std::string& programName, std::string& error) {
    // Checked before SDL tries its other video drivers, so that the usual case
    // (a terminal or a server without a desktop) gets the plain message.
    if (HasEnv("SDL_VIDEODRIVER") || HasEnv("DISPLAY") || HasEnv("WAYLAND_DISPLAY")) return true;
    error = programName + ": no display available (DISPLAY is not set)" + HeadlessHint;
    return false;
}

bool Window::Open(const WindowOptions& options, std::string& error) {
    // Reopening starts from nothing, and an old close request must not end the new window's loop.
    Close();
    _closeRequested = false;
    _minimised = false;
    const std::string program = options.ProgramName;
    if (!DisplayAvailable(program, error)) return false;
    // Only the desktop drivers: SDL would otherwise fall back to an invisible
    // off-screen window when the display named cannot be reached.
    if (!HasEnv("SDL_VIDEODRIVER")) {
        // At least one of the two is set here, since DisplayAvailable passed without
        // SDL_VIDEODRIVER. With both, SDL tries X11 first.
        const bool x11 = HasEnv("DISPLAY"), wayland = HasEnv("WAYLAND_DISPLAY");
        SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 && wayland ? "x11,wayland" : x11 ? "x11" : "wayland");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        // Used for the message only; both can be missing when SDL_VIDEODRIVER alone let the check
        // pass.
        const char* display = HasEnv("DISPLAY") ? std::getenv("DISPLAY") : std::getenv("WAYLAND_DISPLAY");
        error = program + ": cannot open a window on display " + (display ? display : "(none)") + " (" +
                SDL_GetError() + ")" + HeadlessHint;
        return false;
    }
    _native->VideoStarted = true;

    // SDL reads these attributes while creating the window and the context, so they must be set
    // before either.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // No depth buffer: the renderer draws its 3D pass off-screen and only flat
    // 2D work (the frame copied or filtered up, the HUD) into the window, which
    // software GL does through a far cheaper path when the target has no depth.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.Hidden) flags |= SDL_WINDOW_HIDDEN;
    if (options.Fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    _native->Handle = SDL_CreateWindow(options.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       options.Width, options.Height, flags);
    if (!_native->Handle) {
        // SDL's error text is read before Close, whose own SDL calls could replace it.
        error = program + ": cannot open a window (" + SDL_GetError() + ")" + HeadlessHint;
        Close();
        return false;
    }
    _native->Context = SDL_GL_CreateContext(_native->Handle);
    if (!_native->Context) {
        error = program + ": cannot create an OpenGL 3.3 core context (" + SDL_GetError() + ")" + HeadlessHint;
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(_native->Handle, _native->Context);
    // Adaptive sync where the driver has it, else plain.
    if (options.Vsync) {
        if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    const glm::ivec2 drawable = DrawableSize();
    Log::Info("window " + std::to_string(options.Width) + "x" + std::to_string(options.Height) + ", drawable " +
              std::to_string(drawable.x) + "x" + std::to_string(drawable.y) + " (" + SDL_GetCurrentVideoDriver() + ")");
    return true;
}

// The context goes before its window and the subsystem last. Each part is tested and then cleared,
// so a second call finds nothing to release.
void Window::Close() {
    if (_native->Context) SDL_GL_DeleteContext(_native->Context);
    if (_native->Handle) SDL_DestroyWindow(_native->Handle);
    _native->Context = nullptr;
    _native->Handle = nullptr;
    _native->FingerDown = false;
    if (_native->VideoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    _native->VideoStarted = false;
}

bool Window::IsFullscreen() const {
    // SDL_WINDOW_FULLSCREEN_DESKTOP contains this bit, so the test also covers the desktop mode
    // used here.
    return _native->Handle && (SDL_GetWindowFlags(_native->Handle) & SDL_WINDOW_FULLSCREEN) != 0;
}

void Window::SetFullscreen(bool fullscreen) {
    if (!_native->Handle) return;
    if (SDL_SetWindowFullscreen(_native->Handle, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Log::Warning(std::string("fullscreen: ") + SDL_GetError());
}

// Pixels, where WindowSize gives window units; the two differ on high-DPI displays. Both give zero
// by zero without a window.
glm::ivec2 Window::DrawableSize() const {
    glm::ivec2 size(0);
    if (_native->Handle) SDL_GL_GetDrawableSize(_native->Handle, &size.x, &size.y);
    return size;
}

glm::ivec2 Window::WindowSize() const {
    glm::ivec2 size(0);
    if (_native->Handle) SDL_GetWindowSize(_native->Handle, &size.x, &size.y);
    return size;
}

void Window::SetSize(int width, int height) {
    if (_native->Handle) SDL_SetWindowSize(_native->Handle, width, height);
}

void Window::SwapBuffers() {
    if (_native->Handle) SDL_GL_SwapWindow(_native->Handle);
}

// The counter's starting point is arbitrary, so only the difference between two readings means
// anything.
double Window::Seconds() {
    static const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    return static_cast<double>(SDL_GetPerformanceCounter()) / frequency;
}

// Scales window units to pixels and flips y, which SDL counts from the top. With an 800x600 window
// and a 1600x1200 drawable, (10, 20) becomes x = 10.5 * 2 = 21 and y = 1200 - 20.5 * 2 = 1159.
glm::vec2 Window::FromWindowUnits(float x, float y) const {
    const glm::ivec2 window = WindowSize();
    const glm::ivec2 drawable = DrawableSize();
    const float sx = window.x > 0 ? static_cast<float>(drawable.x) / static_cast<float>(window.x) : 1.0f;
    const float sy = window.y > 0 ? static_cast<float>(drawable.y) / static_cast<float>(window.y) : 1.0f;
    // The centre of the window unit the event names.
    return {(x + 0.5f) * sx, static_cast<float>(drawable.y) - (y + 0.5f) * sy};
}

void Window::PollEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) Handle(&event);
}

void Window::WaitEvents(int timeoutMs) {
    SDL_Event event;
    // The event that ends the wait has already left the queue, so it is handled here before the
    // rest are drained. On a timeout there is nothing to handle.
    if (SDL_WaitEventTimeout(&event, timeoutMs)) {
        Handle(&event);
        PollEvents();
    }
}

void Window::Handle(const void* raw) {
    const SDL_Event& event = *static_cast<const SDL_Event*>(raw);
    switch (event.type) {
        case SDL_QUIT: _closeRequested = true; break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE: _closeRequested = true; break;
                case SDL_WINDOWEVENT_MINIMIZED: _minimised = true; break;
                // Any of these four ends the minimised state; while the flag stays set, the main
                // loop runs no game steps.
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_EXPOSED: _minimised = false; break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // A release outside the window may never arrive: let go now
                    // rather than drag on forever.
                    _native->FingerDown = false;
                    // The pointer queue ignores a release when nothing is pressed, so losing focus
                    // while idle adds no change.
                    _pointer.Release(_pointer.Position());
                    break;
                default: break;
            }
            break;
        case SDL_KEYDOWN:
            if (event.key.repeat != 0) break;  // a held key presses once
            switch (event.key.keysym.sym) {
                // F11 acts on the window at once; the other keys wait for the next pointer sample.
                case SDLK_F11: ToggleFullscreen(); break;
                case SDLK_ESCAPE: _pointer.PressKey(KeyBit(Key::Escape)); break;
                case SDLK_p: _pointer.PressKey(KeyBit(Key::P)); break;
                case SDLK_m: _pointer.PressKey(KeyBit(Key::M)); break;
                default: break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            // SDL can report a touch a second time as a mouse event marked SDL_TOUCH_MOUSEID.
            // Those are skipped because the finger cases handle the touch, and a real mouse is
            // ignored while a finger holds the pointer.
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT &&
                !_native->FingerDown)
                _pointer.Press(FromWindowUnits(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT &&
                !_native->FingerDown)
                _pointer.Release(
                    FromWindowUnits(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID && !_native->FingerDown)
                _pointer.Move(FromWindowUnits(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Touch positions are fractions of the window; the first finger is the pointer.
            const glm::ivec2 drawable = DrawableSize();
            // Touch y runs from 0 at the top to 1 at the bottom: in a drawable 1000 pixels high,
            // 0.25 becomes 750.
            const glm::vec2 position(event.tfinger.x * static_cast<float>(drawable.x),
                                     (1.0f - event.tfinger.y) * static_cast<float>(drawable.y));
            if (event.type == SDL_FINGERDOWN) {
                // Whichever pressed first, mouse or finger, keeps the pointer. A finger turned
                // away here is not recorded, so its later motion and release fail the test below.
                if (_native->FingerDown || _pointer.Pressed()) break;
                _native->FingerDown = true;
                _native->Finger = event.tfinger.fingerId;
                _pointer.Press(position);
            } else if (_native->FingerDown && event.tfinger.fingerId == _native->Finger) {
                if (event.type == SDL_FINGERMOTION) {
                    _pointer.Move(position);
                } else {
                    _native->FingerDown = false;
                    _pointer.Release(position);
                }
            }
            break;
        }
        default: break;
    }
}

}  // namespace Platform
