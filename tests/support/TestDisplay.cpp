#include "tests/support/TestDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <link.h>

namespace Platform::RenderTesting {
namespace {

constexpr const char* Xvfb = "/usr/bin/Xvfb";
constexpr const char* Names[3] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};

pid_t server = 0;

bool Exists(const char* path) {
    struct stat info {};
    return stat(path, &info) == 0;
}

void StopServer() {
    if (server <= 0) return;
    kill(server, SIGTERM);
    int status = 0;
    waitpid(server, &status, 0);
    server = 0;
}

// Xvfb picks a free display number itself and writes it to -displayfd once it
// accepts clients, so that test processes running side by side never race for
// one. It is told to stop when this process ends, also by a crash or an abort.
bool StartServer(std::string& why) {
    int fds[2];
    if (pipe(fds) != 0) {
        why = "cannot make a pipe for Xvfb";
        return false;
    }
    const std::string fd = std::to_string(fds[1]);
    const char* argv[] = {Xvfb, "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", nullptr};
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(1);
        close(fds[0]);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        execv(Xvfb, const_cast<char* const*>(argv));
        _exit(127);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        why = "cannot start Xvfb";
        return false;
    }
    std::string number;
    pollfd ready{fds[0], POLLIN, 0};
    while (poll(&ready, 1, 10000) > 0) {
        char c = 0;
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        why = "Xvfb did not start";
        return false;
    }
    server = pid;
    std::atexit(StopServer);
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
}

}  // namespace

bool EnsureDisplay(std::string& why) {
    const char* display = std::getenv("DISPLAY");
    if (display && *display) return true;
    if (!Exists(Xvfb)) {
        why = "no display and no Xvfb";
        return false;
    }
    return StartServer(why);
}

NoDisplay::NoDisplay() {
    for (int i = 0; i < 3; ++i) {
        if (const char* value = std::getenv(Names[i])) {
            _had[i] = true;
            _saved[i] = value;
        }
        unsetenv(Names[i]);
    }
}

NoDisplay::~NoDisplay() {
    for (int i = 0; i < 3; ++i)
        if (_had[i]) setenv(Names[i], _saved[i].c_str(), 1);
}

void KeepGraphicsLibrariesLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            const char* name = info->dlpi_name;
            if (!name || !*name) return 0;
            for (const char* part : {"_dri.so", "libGLX_mesa", "libEGL_mesa", "libgallium", "libglapi"})
                if (std::strstr(name, part)) {
                    // Already loaded: this only marks it as never to be unloaded.
                    if (void* handle = dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(handle);
                    break;
                }
            return 0;
        },
        nullptr);
}

}  // namespace Platform::RenderTesting

// The D-Bus connection SDL opens for its desktop hooks lives until exit by design.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
