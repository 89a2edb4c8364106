/*
 * Runs the game without a player at the controls in one of three ways: a script, the built-in
 * player, or plain frames up to a limit. RunHeadlessMode loads the script, prepares the session,
 * attaches the recorder if asked, and lets RunMode step the frames. Snapshots are finished next
 * and the recording last, and a failure in either changes the exit code only if the run itself
 * went well. EndSnapshot uses the same session machinery to write a single final state without
 * driving frames.
 */
#include "app/harness/HeadlessModes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <utility>

#include "app/ExitCode.h"
#include "app/HeadlessRunner.h"
#include "app/harness/AutoPlayer.h"
#include "app/harness/ContentFieldReflection.h"
#include "app/harness/PointerRecorder.h"
#include "app/harness/ScriptParser.h"
#include "app/harness/ScriptRunner.h"
#include "app/harness/Session.h"
#include "app/harness/ShellSnapshotSections.h"
#include "platform/log/Log.h"
#include "platform/log/Printable.h"
#include "platform/scene/Runtime.h"
#include "platform/store/Prefs.h"

namespace App::Harness {
namespace {

// Messages quote the script's own text: the terminal gets it escaped.
void Complain(const std::string& line) { std::fprintf(stderr, "%s\n", Platform::Printable(line).c_str()); }

// Declared ahead because RunHeadlessMode calls it before its definition; the two unnamed namespace
// blocks are one and the same.
int RunMode(Platform::Runtime& runtime, const AppOptions& options, Session& session, const Script& script);

// Output that did not reach its file fails a run that went well otherwise. The
// snapshot file is put in place here, so that a failure to do so is reported too.
int CheckOutput(Session& session, int code) {
    bool failed = false;
    if (const std::string& error = session.Snapshots().WriteError(); !error.empty()) {
        Complain("zombie-clinic: " + error);
        failed = true;
    }
    // Finish is called even after a write error, so both problems can be reported in one run.
    if (std::string unfinished; !session.Snapshots().Finish(unfinished)) {
        Complain("zombie-clinic: " + unfinished);
        failed = true;
    }
    // A code that already tells of a failure is kept, since it names the earlier cause.
    if (failed && code == ExitDone) code = ExitScriptFailed;
    return code;
}

std::vector<std::pair<std::string, int>> SavedGameValues() {
    std::vector<std::pair<std::string, int>> saved;
    for (std::string_view key : GamePrefKeys) saved.emplace_back(std::string(key), Platform::Prefs::GetInt(key));
    return saved;
}

}  // namespace

int RunHeadlessMode(Platform::Runtime& runtime, const AppOptions& options, std::function<bool()> afterFrame) {
    Script script;
    if (!options.Script.empty()) {
        std::string error;
        if (!ScriptParser::Load(options.Script, script, error)) {
            Complain(error);
            return ExitBadUsage;
        }
    }

    UseShellSnapshotSections();
    // The session gets a pointer to this local, so it is declared first and destroyed after the
    // session.
    const ContentFieldReflection reflection;
    SessionOptions settings;
    settings.dt = options.Dt.value_or(HeadlessDt);
    settings.frameLimit = options.Frames.value_or(0);
    settings.stateOut = options.StateOut;
    settings.tracks = options.Tracks;
    settings.reflection = &reflection;
    // Noted before the move below, which leaves `afterFrame` in an unspecified state.
    const bool afterFrameGiven = static_cast<bool>(afterFrame);
    settings.afterFrame = std::move(afterFrame);
    Session session(runtime, settings);
    std::string why;
    if (!session.Prepare(why)) {
        Complain("zombie-clinic: " + why);
        return ExitBadUsage;
    }

    PointerRecorder recorder;
    if (!options.Record.empty()) {
        RecordingHeader header;
        // The choice follows the same order as RunMode and has to stay in step with it: a script
        // first, then the player if days are given or no frame count is, else plain frames. With a
        // frame count of 100 alone this reads "100 frames"; with no option at all, "the built-in
        // player, 1 day(s)".
        header.source = !options.Script.empty() ? "the script " + options.Script.filename().string()
                        : options.AutoplayDays || !options.Frames
                            ? "the built-in player, " + std::to_string(options.AutoplayDays.value_or(1)) + " day(s)" +
                                  (options.NoBuy ? " without buying" : "")
                            : std::to_string(*options.Frames) + " frames";
        if (afterFrameGiven) header.source += ", in the window";
        header.seed = options.Seed.value_or(DefaultSeed);
        header.dt = settings.dt;
        header.width = runtime.input().ScreenWidth();
        header.height = runtime.input().ScreenHeight();
        // Read after Prepare and before the first frame, so the header holds the values the run
        // starts from, not those it ends with.
        header.saved = SavedGameValues();
        std::string error;
        if (!recorder.Open(options.Record, header, runtime.input().NextSample(), error)) {
            Complain("zombie-clinic: " + error);
            return ExitBadUsage;
        }
        // Both observers refer to the local recorder, so no frame may be stepped once this
        // function has returned.
        session.Driver().SetSampleObserver([&recorder](const Platform::PointerSample& s) { recorder.Observe(s); });
        session.Driver().SetCommandObserver(
            [&recorder](std::string_view text, bool takesFrame) { recorder.Command(text, takesFrame); });
    }
    const int code = CheckOutput(session, RunMode(runtime, options, session, script));
    std::string error;
    // Also called when no recording was asked for. A failed recording replaces only a successful
    // code.
    if (!recorder.Finish(error)) {
        Complain("zombie-clinic: " + error);
        return code == ExitDone ? ExitBadUsage : code;
    }
    if (!options.Record.empty())
        Platform::Log::Info("recorded " + std::to_string(recorder.Frames()) + " frames to " + options.Record.string());
    return code;
}

// Frame time and frame limit keep their defaults, as this class steps no frames. The reflection is
// held on the heap because the session keeps using the pointer after the constructor ends.
EndSnapshot::EndSnapshot(Platform::Runtime& runtime, const AppOptions& options)
    : _reflection(std::make_unique<ContentFieldReflection>()) {
    UseShellSnapshotSections();
    SessionOptions settings;
    settings.stateOut = options.StateOut;
    settings.tracks = options.Tracks;
    settings.reflection = _reflection.get();
    _session = std::make_unique<Session>(runtime, settings);
}

EndSnapshot::~EndSnapshot() = default;

bool EndSnapshot::Prepare(std::string& why) { return _session->Prepare(why); }

// The state is taken at the moment of the call, and Finish must follow Dump to put the file in
// place. A failure is only printed, as there is no exit code to change here.
void EndSnapshot::Write() {
    _session->Snapshots().Dump("end");
    std::string why;
    if (!_session->Snapshots().Finish(why)) Complain("zombie-clinic: " + why);
}

namespace {

int RunMode(Platform::Runtime& runtime, const AppOptions& options, Session& session, const Script& script) {
    if (!options.Script.empty()) {
        // No "end" snapshot is added after a script, unlike in the other two modes.
        const RunOutcome outcome = ScriptRunner(session, script).Run();
        if (outcome.exitCode != ExitDone) Complain(outcome.message);
        return outcome.exitCode;
    }

    // With neither days nor frames given, the player runs for one day. With both, the player still
    // runs and the frame count is its limit.
    if (options.AutoplayDays || !options.Frames) {
        AutoplayOptions play;
        play.days = options.AutoplayDays.value_or(1);
        play.buy = !options.NoBuy;
        AutoPlayer player(session, play);
        player.AddBuiltInStrategies();
        Json summary;
        int code = player.Run(summary);
        if (!options.StateOut.empty()) session.Snapshots().Dump("end");
        // One line of JSON, with invalid UTF-8 replaced instead of throwing. Flushing here makes a
        // failed write show in the stream state tested below.
        std::cout << summary.dump(-1, ' ', false, Json::error_handler_t::replace) << std::endl;
        if (code != ExitDone)
            Complain("zombie-clinic: the built-in player stopped: " + summary["stopped"].get<std::string>());
        if (!std::cout) {
            // Saved at once, because building and printing the message may overwrite errno.
            const int error = errno;
            Complain(std::string("zombie-clinic: could not write the summary to standard output: ") +
                     (error != 0 ? std::strerror(error) : "write failed"));
            if (code == ExitDone) code = ExitScriptFailed;
        }
        return code;
    }

    FrameDriver& driver = session.Driver();
    // Step returns false at the frame limit or once the after-frame hook has ended the run; a
    // limit of 0 means none, which leaves the hook alone to end the loop.
    while (driver.Step()) {}
    Platform::Log::Info("headless run done: " + std::to_string(driver.Frames()) + " frames, scene " +
                        std::to_string(runtime.Scenes().ActiveBuildIndex()));
    if (!options.StateOut.empty()) session.Snapshots().Dump("end");
    return ExitDone;
}

}  // namespace

}  // namespace App::Harness
