#pragma once
// The process's exit codes, as --help lists them.

namespace App {

enum ExitCode : int {
    ExitDone = 0,
    ExitScriptFailed = 1,  // an `expect` or `until` failed, the player got stuck, or output could not be written
    ExitBadUsage = 2,      // bad command line or script, or a mode that is not available
    ExitContentFailed = 3,
};

}  // namespace App
