/*
 * Defines the OpenAL entry points and passes each call on to a shared library that is opened with
 * dlopen on first use. One macro list names every function, and expanding it yields the pointer
 * table, the symbol lookup in Open() and the forwarders, so the three stay in step. The forwarders
 * and Load() all reach the table through Loaded(), which fills g_library once. If the file or a
 * listed symbol is missing, the table stays null and the forwarders do nothing or return the
 * fallback from the list.
 */
#include "platform/audio/OpenAlLibrary.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <dlfcn.h>

#include <cstring>
#include <mutex>

// Every OpenAL function the audio module calls: its result, name, parameters,
// the arguments to pass on, and what a call gives without the library.
#define ZC_OPENAL_FUNCTIONS(X, V)                                                                                   \
    X(ALenum, alGetError, (void), (), AL_INVALID_OPERATION)                                                         \
    V(alDistanceModel, (ALenum model), (model))                                                                     \
    V(alGenSources, (ALsizei n, ALuint * sources), (n, sources))                                                    \
    V(alDeleteSources, (ALsizei n, const ALuint* sources), (n, sources))                                            \
    V(alSourcei, (ALuint source, ALenum param, ALint value), (source, param, value))                                \
    V(alSourcef, (ALuint source, ALenum param, ALfloat value), (source, param, value))                              \
    V(alSource3f, (ALuint source, ALenum param, ALfloat a, ALfloat b, ALfloat c), (source, param, a, b, c))         \
    V(alSourcePlay, (ALuint source), (source))                                                                      \
    V(alSourcePause, (ALuint source), (source))                                                                     \
    V(alSourceStop, (ALuint source), (source))                                                                      \
    V(alGenBuffers, (ALsizei n, ALuint * buffers), (n, buffers))                                                    \
    V(alDeleteBuffers, (ALsizei n, const ALuint* buffers), (n, buffers))                                            \
    V(alBufferData, (ALuint buffer, ALenum format, const ALvoid* data, ALsizei size, ALsizei rate),                 \
      (buffer, format, data, size, rate))                                                                           \
    X(ALCdevice*, alcOpenDevice, (const ALCchar* name), (name), nullptr)                                            \
    X(ALCboolean, alcCloseDevice, (ALCdevice * device), (device), ALC_FALSE)                                        \
    X(ALCcontext*, alcCreateContext, (ALCdevice * device, const ALCint* attributes), (device, attributes), nullptr) \
    V(alcDestroyContext, (ALCcontext * context), (context))                                                         \
    X(ALCboolean, alcMakeContextCurrent, (ALCcontext * context), (context), ALC_FALSE)                              \
    X(ALCcontext*, alcGetCurrentContext, (void), (), nullptr)                                                       \
    V(alcGetIntegerv, (ALCdevice * device, ALCenum param, ALCsizei size, ALCint * values),                          \
      (device, param, size, values))                                                                                \
    X(const ALCchar*, alcGetString, (ALCdevice * device, ALCenum param), (device, param), nullptr)                  \
    X(ALCboolean, alcIsExtensionPresent, (ALCdevice * device, const ALCchar* name), (device, name), ALC_FALSE)      \
    X(void*, alcGetProcAddress, (ALCdevice * device, const ALCchar* name), (device, name), nullptr)

namespace {

// One pointer per listed function. The type comes from the OpenAL header's own declaration; the
// leading :: is needed because the member has the same name as the global function.
struct Functions {
#define ZC_MEMBER(Result, name, params, args, fallback) decltype(&::name) name = nullptr;
#define ZC_MEMBER_VOID(name, params, args) decltype(&::name) name = nullptr;
    ZC_OPENAL_FUNCTIONS(ZC_MEMBER, ZC_MEMBER_VOID)
#undef ZC_MEMBER
#undef ZC_MEMBER_VOID
};

struct Library {
    Functions functions;  // all set, or all null
    // Once Open() has run, empty exactly when the pointers are set; Load() tests nothing else.
    std::string error;
};

// The function `name` of the library `handle` as a pointer of type F; null when missing.
template <class F>
F Find(void* handle, const char* name) {
    void* symbol = ::dlsym(handle, name);
    F function = nullptr;
    // dlsym gives an object pointer, and C++ does not promise a cast from that to a function
    // pointer. Copying the bytes avoids the cast, and needs both kinds of pointer to be the same
    // size.
    static_assert(sizeof function == sizeof symbol);
    std::memcpy(&function, &symbol, sizeof function);
    return function;
}

// Never closed: a backend made from it may outlive any owner we could give it.
Library Open(const std::string& fileName) {
    Library library;
    // RTLD_NOW makes an unresolvable function reference fail here instead of at a later call.
    // RTLD_LOCAL keeps the library's al* names out of the global scope, where the forwarders below
    // have the same names.
    void* handle = ::dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror() clears its message when read and may return null, so it is called once and
        // tested before it goes into a string.
        const char* why = ::dlerror();
        library.error = "cannot load " + fileName + (why ? std::string(": ") + why : std::string());
        return library;
    }
    Functions found;
    std::string missing;
#define ZC_FIND(Result, name, params, args, fallback)    \
    found.name = Find<decltype(&::name)>(handle, #name); \
    if (!found.name) missing += std::string(missing.empty() ? "" : ", ") + #name;
#define ZC_FIND_VOID(name, params, args) ZC_FIND(void, name, params, args, )
    ZC_OPENAL_FUNCTIONS(ZC_FIND, ZC_FIND_VOID)
#undef ZC_FIND
#undef ZC_FIND_VOID
    if (!missing.empty()) library.error = fileName + " lacks " + missing;
    else library.functions = found;
    return library;
}

Library g_library;
std::once_flag g_opened;

// Threads that arrive during the first call wait in call_once until Open() is done. A failed open
// is kept too: later calls see the same error and do not try again.
const Library& Loaded() {
    std::call_once(g_opened, [] { g_library = Open(Platform::OpenAlLibrary::DefaultFileName); });
    return g_library;
}

}  // namespace

namespace Platform::OpenAlLibrary {

bool Load() { return Loaded().error.empty(); }
const std::string& Error() { return Loaded().error; }

// The swap takes no lock, so no other thread may be making OpenAL calls meanwhile.
bool ReloadForTests(const std::string& fileName) {
    // Uses up the once flag first; otherwise the next Loaded() could open the default file over
    // the one chosen here.
    Loaded();
    g_library = Open(fileName);
    return g_library.error.empty();
}

}  // namespace Platform::OpenAlLibrary

// Without the library, alcOpenDevice returns nullptr and alGetError returns AL_INVALID_OPERATION,
// so the usual checks after a call see a failure.
#define ZC_FORWARD(Result, name, params, args, fallback) \
    extern "C" Result AL_APIENTRY name params {          \
        const auto function = Loaded().functions.name;   \
        if (!function) return fallback;                  \
        return function args;                            \
    }
// Without the library, output arguments are left unwritten: after alGenSources the caller's ids
// hold whatever they held before, so they must be initialised.
#define ZC_FORWARD_VOID(name, params, args)                               \
    extern "C" void AL_APIENTRY name params {                             \
        if (const auto function = Loaded().functions.name) function args; \
    }
ZC_OPENAL_FUNCTIONS(ZC_FORWARD, ZC_FORWARD_VOID)
