#pragma once
// One parsed line of a script, and the parsed script.

#include <cstdint>
#include <string>
#include <vector>

#include "app/harness/Condition.h"
#include "app/harness/Target.h"

namespace App::Harness {

struct ScriptCommand {
    // Load and Store set a test up (a scene loaded directly, a stored value
    // written); the rest play through the pointer or look.
    enum class Kind {
        Wait,
        Frames,
        Press,
        Move,
        Release,
        Tap,
        Hold,
        Drag,
        Click,
        Until,
        Expect,
        Dump,
        Quit,
        Load,
        Store
    };

    Kind kind = Kind::Wait;
    int line = 0;             // 1-based line in the script file
    std::string text;         // the line without its comment, for messages
    Target target;            // press, move, tap, hold, drag (from), click (a widget target)
    Target target2;           // drag (to)
    double seconds = 0.0;     // wait, hold, drag, until (within)
    std::int64_t frames = 0;  // frames
    Condition condition;      // until, expect
    std::string label;        // dump
    int scene = 0;            // load: build index
    std::string key;          // store
    int value = 0;            // store
};

struct Script {
    std::string file;  // as given, for messages
    std::vector<ScriptCommand> commands;
};

}  // namespace App::Harness
