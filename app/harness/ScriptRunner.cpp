/*
 * Plays the parsed commands in order against a Session, moving the pointer and advancing frames
 * through its FrameDriver. Run calls Execute for each command, and the Step it returns decides
 * whether to go on, stop quietly or end in failure. Frames are run through Frame, which checks the
 * frame limit and keeps a pressed pointer on the target it follows; `_following` and `_follow`
 * carry that target from one command to the next. A failure is recorded in `_outcome` by Fail.
 */
#include "app/harness/ScriptRunner.h"

#include <algorithm>
#include <cstdio>

#include "app/ExitCode.h"
#include "app/harness/Session.h"
#include "platform/log/Log.h"
#include "platform/scene/Runtime.h"
#include "platform/store/Prefs.h"

namespace App::Harness {

// Both `quit` and a refused frame end in Step::Stop and leave `_outcome` as reset, so the limit is
// asked for separately to log why the script ended. The "end" snapshot is dumped after a failure
// too, with the failure message.
RunOutcome ScriptRunner::Run() {
    _outcome = {};
    bool limited = false;
    for (const ScriptCommand& command : _script->commands) {  // each parsed from its line as it comes
        const Step step = Execute(command);
        if (step == Step::Next) continue;
        if (step == Step::Stop && _session->Driver().LimitReached()) limited = true;
        break;
    }
    if (limited) {
        Platform::Log::Info("script stopped at the frame limit (" + std::to_string(_session->Driver().Frames()) +
                            " frames)");
    }
    _session->Snapshots().Dump("end", _outcome.message);
    return _outcome;
}

// Returns Step::Failed so that a caller can record the fault and leave in one statement. The
// message has the same FILE:LINE form as the parser's.
ScriptRunner::Step ScriptRunner::Fail(const ScriptCommand& command, const std::string& what) {
    _outcome.exitCode = ExitScriptFailed;
    _outcome.message = _script->file + ":" + std::to_string(command.line) + ": " + what;
    return Step::Failed;
}

// Resolves a target to a screen point. When it returns false the failure is already recorded, so
// the caller returns Step::Failed without calling Fail again, which would overwrite the reason.
bool ScriptRunner::Aim(const ScriptCommand& command, const Target& target, glm::vec2& screen) {
    std::string why;
    if (_session->Resolver().Resolve(target, screen, &why)) return true;
    const std::string word = command.text.substr(0, command.text.find(' '));
    Fail(command, word + " " + target.text + ": " + why);
    return false;
}

// Runs one frame and returns false when the script has to stop. The followed target is resolved
// before the step, so the frame sees the pointer at the target's current place.
bool ScriptRunner::Frame() {
    FrameDriver& driver = _session->Driver();
    if (driver.LimitReached()) return false;
    if (_following && driver.PointerPressed()) {
        glm::vec2 screen;
        // A target that vanished mid-gesture keeps the pointer where it was.
        if (_session->Resolver().Resolve(_follow, screen, nullptr)) driver.SetPointer(true, screen);
    }
    return driver.Step();
}

ScriptRunner::Step ScriptRunner::Execute(const ScriptCommand& command) {
    using K = ScriptCommand::Kind;
    FrameDriver& driver = _session->Driver();
    // Stops early when a frame is refused. A count of 0 runs nothing and succeeds, so `frames 0`
    // goes straight on to the next command.
    auto frames = [&](std::int64_t count) {
        for (std::int64_t i = 0; i < count; ++i)
            if (!Frame()) return false;
        return true;
    };
    // A screen target is a fixed pixel and needs no following; giving one also ends the following
    // of an earlier target.
    auto follow = [&](const Target& target) {
        _following = target.kind != Target::Kind::Screen;
        if (_following) _follow = target;
    };
    glm::vec2 at{0.0f};
    switch (command.kind) {
        case K::Wait: return frames(driver.FramesFor(command.seconds)) ? Step::Next : Step::Stop;
        case K::Frames: return frames(command.frames) ? Step::Next : Step::Stop;
        case K::Press:
            if (!Aim(command, command.target, at)) return Step::Failed;
            driver.SetPointer(true, at);
            follow(command.target);
            return Frame() ? Step::Next : Step::Stop;
        case K::Move:
            if (!Aim(command, command.target, at)) return Step::Failed;
            // Passes on the current pressed state, so a move drags when the pointer is down and
            // merely hovers when it is up.
            driver.SetPointer(driver.PointerPressed(), at);
            follow(command.target);
            return Frame() ? Step::Next : Step::Stop;
        case K::Release:
            _following = false;
            at = driver.PointerPosition();
            if (command.hasTarget && !Aim(command, command.target, at)) return Step::Failed;
            driver.SetPointer(false, at);
            return Frame() ? Step::Next : Step::Stop;
        case K::Key: driver.PressKeys(command.keys); return Step::Next;
        case K::Tap:
        case K::Click:
            if (!Aim(command, command.target, at)) return Step::Failed;
            // Without this, Frame would pull the pointer to a target still followed from an
            // earlier `press`. Down and up each get their own frame, at the same point.
            _following = false;
            driver.SetPointer(true, at);
            if (!Frame()) return Step::Stop;
            driver.SetPointer(false, at);
            return Frame() ? Step::Next : Step::Stop;
        case K::Hold: {
            if (!Aim(command, command.target, at)) return Step::Failed;
            driver.SetPointer(true, at);
            follow(command.target);
            // At least one frame passes with the pointer down, even for `hold T 0`; otherwise
            // press and release would fall together and no frame would see the press.
            if (!frames(std::max<std::int64_t>(1, driver.FramesFor(command.seconds)))) return Step::Stop;
            _following = false;
            // Releases where following has taken the pointer, which may differ from the point
            // aimed at first.
            driver.SetPointer(false, driver.PointerPosition());
            return Frame() ? Step::Next : Step::Stop;
        }
        case K::Drag: {
            glm::vec2 to{0.0f};
            if (!Aim(command, command.target, at) || !Aim(command, command.target2, to)) return Step::Failed;
            _following = false;
            driver.SetPointer(true, at);
            if (!Frame()) return Step::Stop;
            // With 0 steps the loop is skipped, so there is no division by zero, and the pointer
            // goes from T1 straight to its release at T2.
            const std::int64_t steps = driver.FramesFor(command.seconds);
            for (std::int64_t k = 1; k <= steps; ++k) {
                // The finger went down at T1 and moves on from there; T2 is aimed anew
                // each frame, so the drag ends on a target that moves meanwhile.
                _session->Resolver().Resolve(command.target2, to, nullptr);
                // Runs from 1/steps to exactly 1. With 4 steps from x 100 to x 300 the pointer
                // passes 150, 200, 250 and 300.
                const float t = static_cast<float>(k) / static_cast<float>(steps);
                driver.SetPointer(true, at + (to - at) * t);
                if (!Frame()) return Step::Stop;
            }
            // Aims once more, since T2 may have moved during the last frame.
            _session->Resolver().Resolve(command.target2, to, nullptr);
            driver.SetPointer(false, to);
            return Frame() ? Step::Next : Step::Stop;
        }
        case K::Until: {
            const ConditionEvaluator& conditions = _session->Conditions();
            // Counted in frames, like `wait`, so that float frame times cannot add one.
            const std::int64_t budget = driver.FramesFor(command.seconds);
            // Tests before each frame, so a condition that already holds costs none. With a budget
            // of 3 it is tested at `ran` 0, 1, 2 and 3, the last time after the third frame,
            // before the command fails.
            for (std::int64_t ran = 0; !conditions.Holds(command.condition); ++ran) {
                if (ran >= budget) {
                    char seconds[32];
                    // %g prints 120 as "120", where std::to_string would give "120.000000".
                    std::snprintf(seconds, sizeof seconds, "%g", command.seconds);
                    return Fail(command, "until " + command.condition.text + ": still false after " + seconds + " s");
                }
                if (!Frame()) return Step::Stop;
            }
            return Step::Next;
        }
        case K::Expect:
            if (_session->Conditions().Holds(command.condition)) return Step::Next;
            return Fail(command, "expect " + command.condition.text + ": false");
        case K::Dump: _session->Snapshots().Dump(command.label); return Step::Next;
        case K::Quit: return Step::Stop;
        case K::Load: {
            Platform::SceneManager& scenes = _session->Query().runtime().Scenes();
            if (!scenes.HasBuildEntry(command.scene))
                return Fail(command, "load " + std::to_string(command.scene) + ": no such scene in the build list");
            // Asked for between frames, it takes effect at the end of the next one,
            // unless the game asks for another scene in that frame.
            scenes.LoadScene(command.scene);
            driver.NoteCommand(command.text, true);
            if (!Frame()) return Step::Stop;
            // Confirms that the requested scene is the active one, so the commands that follow do
            // not run against a different scene.
            if (scenes.ActiveBuildIndex() != command.scene)
                return Fail(command, "load " + std::to_string(command.scene) + ": the game loaded scene " +
                                         std::to_string(scenes.ActiveBuildIndex()) + " in that frame instead");
            return Step::Next;
        }
        case K::Store:
            // Runs no frame of its own; the next command follows in the same gap between frames.
            Platform::Prefs::SetInt(command.key, command.value);
            driver.NoteCommand(command.text, false);
            return Step::Next;
    }
    return Step::Next;
}

}  // namespace App::Harness
