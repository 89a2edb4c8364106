#pragma once
// Runs a parsed script against the live game. The pointer is the only input:
// before every frame the runner sets the runtime's pointer sample. While the
// pointer is held on an `@` or `#` target it is re-aimed every frame, so a
// press, hold or drag follows a moving object.
//
// Timing: press, move and release take one frame each; tap is down in one
// frame and up in the next; `hold T S` is down for the frames covering S seconds,
// then up in the next frame; `drag T1 T2 S` goes down at T1 and moves evenly from
// there over the frames covering S seconds, reaching T2 on the last (T2 is aimed
// every frame, so the drag ends on a moving target), then goes up at T2.
// `until` checks before every frame and fails once S seconds of frame time have
// run without the condition holding.

#include <string>

#include <glm/vec2.hpp>

#include "app/harness/ScriptCommand.h"

namespace App::Harness {

class Session;

struct RunOutcome {
    int exitCode = 0;     // 0 done, 1 an expect/until (or a target at run time) failed
    std::string message;  // "FILE:LINE: ..." for a failure; empty otherwise
};

class ScriptRunner {
public:
    ScriptRunner(Session& session, const Script& script) : _session(&session), _script(&script) {}

    // Runs the script to its end, `quit`, a failure or the frame limit; writes the
    // final snapshot (with "failure" when one happened).
    RunOutcome Run();

private:
    enum class Step { Next, Stop, Failed };
    Step Execute(const ScriptCommand& command);
    // One frame with the pointer as it is, re-aimed at the followed target.
    bool Frame();
    bool Aim(const ScriptCommand& command, const Target& target, glm::vec2& screen);
    Step Fail(const ScriptCommand& command, const std::string& what);

    Session* _session;
    const Script* _script;
    bool _following = false;
    Target _follow;
    RunOutcome _outcome;
};

}  // namespace App::Harness
