#pragma once
// What a headless run does once the game is set up and the boot scene loaded:
//   --script FILE        run the script (exit 0, 1 for a failed expect/until, 2 for a bad script)
//   --autoplay DAYS      the built-in player; also a bare --headless (one day)
//   --frames N alone     N frames with the pointer up
// Snapshots go to --state-out (appended) or standard output; a script writes
// one at every `dump` and at its end; the player and a frames run write their
// end snapshot only to --state-out. The player's summary goes to standard output.
// The windowed front end runs scripts and the player through here too.

#include <functional>
#include <memory>
#include <string>

#include "app/AppOptions.h"

namespace Platform {
class Runtime;
}

namespace App::Harness {

// `afterFrame` runs after every frame: the windowed front end shows the frame
// there and handles the window's events (see FrameDriver::SetAfterFrame).
int RunHeadlessMode(Platform::Runtime& runtime, const AppOptions& options, std::function<bool()> afterFrame = {});

class Session;
class ContentFieldReflection;

// --state-out and --track for a run the harness does not drive (play in the
// window): Prepare before the first frame, Write after the last, which writes
// the end snapshot a headless run of the same frames would.
class EndSnapshot {
public:
    EndSnapshot(Platform::Runtime& runtime, const AppOptions& options);
    ~EndSnapshot();
    EndSnapshot(const EndSnapshot&) = delete;
    EndSnapshot& operator=(const EndSnapshot&) = delete;

    // False with `why` for a bad --track or an output that cannot be opened.
    bool Prepare(std::string& why);
    void Write();

private:
    std::unique_ptr<ContentFieldReflection> _reflection;
    std::unique_ptr<Session> _session;
};

}  // namespace App::Harness
