// SDL is opened when the window first needs it, not at process start: it pulls
// in some fifty libraries (X11, Wayland, PulseAudio, D-Bus, ...) whose loading
// alone costs a headless run several milliseconds. The few SDL functions this
// module calls are defined here and forward to the library, opened once with
// dlopen. Without the library every call fails softly: SDL_InitSubSystem
// returns -1 and SDL_GetError says why, as when SDL itself cannot start.

#include <SDL.h>
#include <dlfcn.h>

#include <cstring>
#include <mutex>
#include <string>

namespace {

constexpr const char* LibraryName = "libSDL2-2.0.so.0";

struct Library {
    void* handle = nullptr;
    std::string error;
};

const Library& Sdl() {
    static Library library;
    static std::once_flag opened;
    std::call_once(opened, [] {
        library.handle = ::dlopen(LibraryName, RTLD_NOW | RTLD_LOCAL);
        if (!library.handle) {
            const char* why = ::dlerror();
            library.error = std::string("cannot load ") + LibraryName + (why ? std::string(": ") + why : std::string());
        }
    });
    return library;
}

// The library's function `name` as a pointer of type F; null when it is missing.
template <class F>
F Find(const char* name) {
    const Library& library = Sdl();
    void* symbol = library.handle ? ::dlsym(library.handle, name) : nullptr;
    F function = nullptr;
    static_assert(sizeof function == sizeof symbol);
    std::memcpy(&function, &symbol, sizeof function);
    return function;
}

}  // namespace

// Each forwarder resolves its function on first use; `fallback` is what a call
// gives without the library.
#define ZC_SDL_FORWARD(Result, name, params, args, fallback)               \
    extern "C" Result SDLCALL name params {                                \
        static const auto function = Find<Result(SDLCALL*) params>(#name); \
        if (!function) return fallback;                                    \
        return function args;                                              \
    }
#define ZC_SDL_FORWARD_VOID(name, params, args)                          \
    extern "C" void SDLCALL name params {                                \
        static const auto function = Find<void(SDLCALL*) params>(#name); \
        if (function) function args;                                     \
    }

ZC_SDL_FORWARD(int, SDL_InitSubSystem, (Uint32 flags), (flags), -1)
ZC_SDL_FORWARD_VOID(SDL_QuitSubSystem, (Uint32 flags), (flags))
ZC_SDL_FORWARD(Uint32, SDL_WasInit, (Uint32 flags), (flags), 0)
ZC_SDL_FORWARD(SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value), SDL_FALSE)
ZC_SDL_FORWARD(const char*, SDL_GetCurrentVideoDriver, (void), (), nullptr)
ZC_SDL_FORWARD(SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags),
               (title, x, y, w, h, flags), nullptr)
ZC_SDL_FORWARD_VOID(SDL_DestroyWindow, (SDL_Window * window), (window))
ZC_SDL_FORWARD(Uint32, SDL_GetWindowFlags, (SDL_Window * window), (window), 0)
ZC_SDL_FORWARD_VOID(SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h))
ZC_SDL_FORWARD_VOID(SDL_SetWindowSize, (SDL_Window * window, int w, int h), (window, w, h))
ZC_SDL_FORWARD(int, SDL_SetWindowFullscreen, (SDL_Window * window, Uint32 flags), (window, flags), -1)
ZC_SDL_FORWARD(SDL_GLContext, SDL_GL_CreateContext, (SDL_Window * window), (window), nullptr)
ZC_SDL_FORWARD_VOID(SDL_GL_DeleteContext, (SDL_GLContext context), (context))
ZC_SDL_FORWARD_VOID(SDL_GL_GetDrawableSize, (SDL_Window * window, int* w, int* h), (window, w, h))
ZC_SDL_FORWARD(int, SDL_GL_MakeCurrent, (SDL_Window * window, SDL_GLContext context), (window, context), -1)
ZC_SDL_FORWARD(int, SDL_GL_SetAttribute, (SDL_GLattr attr, int value), (attr, value), -1)
ZC_SDL_FORWARD(int, SDL_GL_SetSwapInterval, (int interval), (interval), -1)
ZC_SDL_FORWARD_VOID(SDL_GL_SwapWindow, (SDL_Window * window), (window))
ZC_SDL_FORWARD(int, SDL_PollEvent, (SDL_Event * event), (event), 0)
ZC_SDL_FORWARD(int, SDL_WaitEventTimeout, (SDL_Event * event, int timeout), (event, timeout), 0)
ZC_SDL_FORWARD(Uint64, SDL_GetPerformanceCounter, (void), (), 0)
ZC_SDL_FORWARD(Uint64, SDL_GetPerformanceFrequency, (void), (), 1)
ZC_SDL_FORWARD(int, SDL_NumJoysticks, (void), (), 0)
ZC_SDL_FORWARD(SDL_bool, SDL_IsGameController, (int joystick_index), (joystick_index), SDL_FALSE)
ZC_SDL_FORWARD(SDL_GameController*, SDL_GameControllerOpen, (int joystick_index), (joystick_index), nullptr)
ZC_SDL_FORWARD_VOID(SDL_GameControllerClose, (SDL_GameController * controller), (controller))
ZC_SDL_FORWARD(const char*, SDL_GameControllerName, (SDL_GameController * controller), (controller), nullptr)
ZC_SDL_FORWARD(SDL_bool, SDL_GameControllerHasRumble, (SDL_GameController * controller), (controller), SDL_FALSE)
ZC_SDL_FORWARD(int, SDL_GameControllerRumble,
               (SDL_GameController * controller, Uint16 low, Uint16 high, Uint32 duration_ms),
               (controller, low, high, duration_ms), -1)

// Without the library there is nothing SDL could have said: say why it is missing.
extern "C" const char* SDLCALL SDL_GetError(void) {
    static const auto function = Find<const char*(SDLCALL*)(void)>("SDL_GetError");
    if (function) return function();
    return Sdl().error.c_str();
}
