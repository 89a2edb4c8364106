#pragma once
// A display for the window tests: the one in $DISPLAY, or a private Xvfb that
// the first test asking for it starts (on a free display number) and the
// process stops at exit. Without either, the tests skip.

#include <string>

namespace Platform::RenderTesting {

// True when a display is there (DISPLAY then names it); otherwise `why` says
// what is missing, for GTEST_SKIP.
bool EnsureDisplay(std::string& why);

// Marks the GL driver libraries the process has loaded as never to be
// unloaded. Closing the last window unloads them otherwise, and the leak checker
// then takes the heap blocks their globals still held for leaks.
void KeepGraphicsLibrariesLoaded();

// Removes DISPLAY, WAYLAND_DISPLAY and SDL_VIDEODRIVER for the lifetime of the
// object, as on a machine without a desktop.
class NoDisplay {
public:
    NoDisplay();
    ~NoDisplay();
    NoDisplay(const NoDisplay&) = delete;
    NoDisplay& operator=(const NoDisplay&) = delete;

private:
    std::string _saved[3];
    bool _had[3] = {false, false, false};
};

}  // namespace Platform::RenderTesting
