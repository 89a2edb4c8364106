#pragma once
// Reads a script: one command a line, `#` starts a comment. The first fault
// stops the parse with "FILE:LINE: what is wrong" (exit code 2 for the caller).
//
// A `#` token in a target position (`tap #chooseThisButton`) is a widget
// target, not a comment; anywhere else a token that starts with `#` begins the
// comment. A double-quoted token may hold spaces (`event "level start"`,
// `dump "after the tray"`).

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/harness/Condition.h"
#include "app/harness/ScriptCommand.h"
#include "app/harness/Target.h"

namespace App::Harness {

class ScriptParser {
public:
    // Fills `out` and returns true, or returns false with `error` = "FILE:LINE: ...".
    static bool Parse(std::string_view text, std::string_view file, Script& out, std::string& error);
    // Reads the file first; a file that cannot be read is "FILE:0: cannot read the script: ...".
    static bool Load(const std::filesystem::path& path, Script& out, std::string& error);

    // One target token ("540,960", "@teethCollider+0,0.1,0", "@:ToothUc/2", "#nextButton").
    // On a fault returns false with `why` (no file or line).
    static bool ParseTarget(std::string_view token, Target& out, std::string& why);
    // A condition from its tokens (`money >= 500`, `event level start`).
    static bool ParseCondition(const std::vector<std::string>& tokens, Condition& out, std::string& why);
};

}  // namespace App::Harness
