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
#include "app/harness/ScriptParser.h"
#include "app/harness/ScriptRunner.h"
#include "app/harness/Session.h"
#include "app/harness/ShellSnapshotSections.h"
#include "platform/log/Log.h"
#include "platform/log/Printable.h"
#include "platform/scene/Runtime.h"

namespace App::Harness {
namespace {

// Messages quote the script's own text: the terminal gets it escaped.
void Complain(const std::string& line) { std::fprintf(stderr, "%s\n", Platform::Printable(line).c_str()); }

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
    const ContentFieldReflection reflection;
    SessionOptions settings;
    settings.dt = options.Dt.value_or(HeadlessDt);
    settings.frameLimit = options.Frames.value_or(0);
    settings.stateOut = options.StateOut;
    settings.tracks = options.Tracks;
    settings.reflection = &reflection;
    settings.afterFrame = std::move(afterFrame);
    Session session(runtime, settings);
    std::string why;
    if (!session.Prepare(why)) {
        Complain("zombie-clinic: " + why);
        return ExitBadUsage;
    }

    // Output that did not reach its file fails a run that went well otherwise. The
    // snapshot file is put in place here, so that a failure to do so is reported too.
    auto checkOutput = [&session](int code) {
        bool failed = false;
        if (const std::string& error = session.Snapshots().WriteError(); !error.empty()) {
            Complain("zombie-clinic: " + error);
            failed = true;
        }
        if (std::string unfinished; !session.Snapshots().Finish(unfinished)) {
            Complain("zombie-clinic: " + unfinished);
            failed = true;
        }
        if (failed && code == ExitDone) code = ExitScriptFailed;
        return code;
    };

    if (!options.Script.empty()) {
        const RunOutcome outcome = ScriptRunner(session, script).Run();
        if (outcome.exitCode != ExitDone) Complain(outcome.message);
        return checkOutput(outcome.exitCode);
    }

    if (options.AutoplayDays || !options.Frames) {
        AutoplayOptions play;
        play.days = options.AutoplayDays.value_or(1);
        play.buy = !options.NoBuy;
        AutoPlayer player(session, play);
        player.AddBuiltInStrategies();
        Json summary;
        int code = player.Run(summary);
        if (!options.StateOut.empty()) session.Snapshots().Dump("end");
        std::cout << summary.dump(-1, ' ', false, Json::error_handler_t::replace) << std::endl;
        if (code != ExitDone)
            Complain("zombie-clinic: the built-in player stopped: " + summary["stopped"].get<std::string>());
        if (!std::cout) {
            const int error = errno;
            Complain(std::string("zombie-clinic: could not write the summary to standard output: ") +
                     (error != 0 ? std::strerror(error) : "write failed"));
            if (code == ExitDone) code = ExitScriptFailed;
        }
        return checkOutput(code);
    }

    FrameDriver& driver = session.Driver();
    while (driver.Step()) {}
    Platform::Log::Info("headless run done: " + std::to_string(driver.Frames()) + " frames, scene " +
                        std::to_string(runtime.Scenes().ActiveBuildIndex()));
    if (!options.StateOut.empty()) session.Snapshots().Dump("end");
    return checkOutput(ExitDone);
}

}  // namespace App::Harness
