#pragma once
// Reads a script: one command a line, `#` starts a comment. The first fault
// stops the parse with "FILE:LINE: what is wrong" (exit code 2 for the caller).
//
// A `#` token in a target position (`tap #chooseThisButton`) is a widget
// target, not a comment; anywhere else a token that starts with `#` begins the
// comment. A double-quoted token may hold spaces (`event "level start"`,
// `dump "after the tray"`).

#include <cstddef>
#include <cstdint>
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
    // No command runs longer than this much frame time (wait, hold, drag, until
    // ... within) or this many frames: a run that asks for more would never end.
    static constexpr double MaxSeconds = 24.0 * 60.0 * 60.0;
    static constexpr std::int64_t MaxFrames = 100'000'000;
    // The text is kept whole (see ScriptCommands); a script is at most this big.
    static constexpr std::size_t MaxBytes = std::size_t{1} << 30;

    // Fills `out` and returns true, or returns false with `error` = "FILE:LINE: ...".
    static bool Parse(std::string_view text, std::string_view file, Script& out, std::string& error);
    // Reads the file first; a file that cannot be read is "FILE:0: cannot read the script: ...".
    static bool Load(const std::filesystem::path& path, Script& out, std::string& error);

    // One target token ("540,960", "@teethCollider+0,0.1,0", "@:ToothUc/2", "#nextButton").
    // On a fault returns false with `why` (no file or line).
    static bool ParseTarget(std::string_view token, Target& out, std::string& why);
    // A condition from its tokens (`money >= 500`, `event level start`).
    static bool ParseCondition(const std::vector<std::string>& tokens, Condition& out, std::string& why);

private:
    friend class ScriptCommands;
    // One line: true with `command` filled when it holds a command; false with
    // `why` set on a fault (`why` empty: a blank or comment line).
    static bool ParseLine(std::string_view line, int number, ScriptCommand& command, std::string& why);
    // Parse over a text the script then keeps.
    static bool ParseText(std::string&& text, std::string_view file, Script& out, std::string& error);
};

}  // namespace App::Harness
