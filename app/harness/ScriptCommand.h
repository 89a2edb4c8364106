#pragma once
// One parsed line of a script, and the parsed script.
//
// A script keeps its own text and, per command, only where its line is (12
// bytes): a command is parsed again from its line when it is asked for. A
// script of millions of lines then costs little more than its text, where a
// parsed command with its targets and condition takes hundreds of bytes.

#include <cstddef>
#include <cstdint>
#include <iterator>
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
        Store,
        Key
    };

    Kind kind = Kind::Wait;
    int line = 0;             // 1-based line in the script file
    std::string text;         // the line without its comment, for messages
    Target target;            // press, move, tap, hold, drag (from), click (a widget target), release (optional)
    bool hasTarget = false;   // release with a target: the pointer goes up there
    Target target2;           // drag (to)
    double seconds = 0.0;     // wait, hold, drag, until (within)
    std::int64_t frames = 0;  // frames
    Condition condition;      // until, expect
    std::string label;        // dump
    int scene = 0;            // load: build index
    std::string key;          // store
    int value = 0;            // store
    std::uint32_t keys = 0;   // key: the Platform::KeyBit the next frame carries
};

// The commands of a script, in order; each read parses its line again (it
// parsed once already, so it cannot fail).
class ScriptCommands {
public:
    std::size_t size() const { return _lines.size(); }
    bool empty() const { return _lines.empty(); }
    ScriptCommand operator[](std::size_t index) const;

    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = ScriptCommand;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = ScriptCommand;

        Iterator(const ScriptCommands* commands, std::size_t index) : _commands(commands), _index(index) {}
        ScriptCommand operator*() const { return (*_commands)[_index]; }
        Iterator& operator++() {
            ++_index;
            return *this;
        }
        bool operator==(const Iterator& other) const { return _index == other._index; }

    private:
        const ScriptCommands* _commands;
        std::size_t _index;
    };
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, _lines.size()}; }

private:
    friend class ScriptParser;
    struct Line {
        std::uint32_t offset = 0;  // into _text
        std::uint32_t length = 0;
        std::uint32_t number = 0;  // 1-based
    };
    std::string _text;
    std::vector<Line> _lines;
};

struct Script {
    std::string file;  // as given, for messages
    ScriptCommands commands;
};

}  // namespace App::Harness
