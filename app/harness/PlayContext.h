#pragma once
// What a strategy may use during a scene visit: the session (to read the scene
// and aim), the finger, the player's options and a place for notes.

#include <cstdint>
#include <string>
#include <vector>

#include "app/harness/PointerPlayer.h"

namespace App::Harness {

class Session;

struct AutoplayOptions {
    int days = 1;                    // whole days to play
    bool buy = true;                 // buy what the balance allows in the office
    double visitLimitSeconds = 300;  // frame time a scene visit may take before the player gives up
    // The watchdog: a day is five visits at most (boot, three operations, the
    // office). More visits than this, or more frame time than dayLimitSeconds,
    // without a day ending means the scenes go round without getting anywhere.
    int visitsPerDayLimit = 8;
    double dayLimitSeconds = 8 * 300;
};

class PlayContext {
public:
    PlayContext(Session& session, PointerPlayer& pointer, const AutoplayOptions& options)
        : _session(&session), _pointer(&pointer), _options(&options) {}

    Session& session() const { return *_session; }
    PointerPlayer& pointer() const { return *_pointer; }
    const AutoplayOptions& options() const { return *_options; }

    int day = 1;                   // the day being played, from 1
    std::int64_t visitFrames = 0;  // frames of the current visit so far
    double visitSeconds = 0.0;     // their frame time
    std::string stuckReason;       // set by a strategy that returns Stuck

    // A line for the summary, kept once.
    void Note(const std::string& note) {
        for (const std::string& n : notes)
            if (n == note) return;
        notes.push_back(note);
    }
    std::vector<std::string> notes;

private:
    Session* _session;
    PointerPlayer* _pointer;
    const AutoplayOptions* _options;
};

}  // namespace App::Harness
