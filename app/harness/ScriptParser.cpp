/*
 * Turns script text into a list of commands and gives up at the first fault. Load reads a file and
 * hands its text to Parse, which cuts it into lines; Tokenize splits a line into words, and
 * ParseCommand checks those words against the form of the command and fills a ScriptCommand.
 * Targets and conditions inside a command go through ParseTarget and ParseCondition. These stages
 * report a fault by returning false with a message in `why`, and Parse puts the file and line
 * number in front of it. The number and name helpers return a bare false, so their callers word
 * the message.
 */
#include "app/harness/ScriptParser.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/log/Quote.h"

namespace App::Harness {
namespace {

// Accepts the text only when all of it is one finite number, so "5s" fails because parsing stops
// before the "s". `out` is written on success alone, which lets callers keep a default in it.
bool ParseNumber(std::string_view text, double& out) {
    if (text.empty()) return false;
    // from_chars takes a leading minus but no plus, so the plus is dropped by hand. A lone "+"
    // leaves an empty text, which from_chars rejects.
    if (text.front() == '+') text.remove_prefix(1);
    double value = 0.0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also reads "inf" and "nan"; isfinite turns them away, so later range checks and
    // casts need not deal with them.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return false;
    out = value;
    return true;
}

// Like ParseNumber but for 64-bit integers: "1.5" fails at the dot, a leading "+" is not accepted,
// and a value too large for 64 bits comes back as an error instead of wrapping. Negative values
// pass, so callers check the lower bound themselves.
bool ParseWhole(std::string_view text, std::int64_t& out) {
    if (text.empty()) return false;
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    out = value;
    return true;
}

using Platform::Quote;

// "a.b.c": identifiers joined by dots.
bool IsDottedName(std::string_view text) {
    if (text.empty()) return false;
    // True while the next character would open a segment. A dot in that state means an empty
    // segment, so ".a" and "a..b" fail.
    bool segmentStart = true;
    for (char c : text) {
        // The ctype functions need a value in the unsigned char range; a plain char may be
        // negative for non-ASCII bytes, which would be undefined behaviour.
        const auto u = static_cast<unsigned char>(c);
        if (c == '.') {
            if (segmentStart) return false;
            segmentStart = true;
            continue;
        }
        // A digit may continue a segment but not open one: "a1.b" passes and "a.1b" fails.
        if (segmentStart ? !(std::isalpha(u) || c == '_') : !(std::isalnum(u) || c == '_')) return false;
        segmentStart = false;
    }
    // Still waiting for a segment here means the text ended in a dot, as in "a.".
    return !segmentStart;
}

// Matches the whole token, so the operator has to stand apart from its operands: "money >= 500"
// works, while "money >=500" is two tokens with no operator of its own. `op` stays as it was when
// nothing matches.
bool ParseCompare(std::string_view text, CompareOp& op) {
    if (text == "<") op = CompareOp::Less;
    else if (text == "<=") op = CompareOp::LessEqual;
    else if (text == "==") op = CompareOp::Equal;
    else if (text == ">=") op = CompareOp::GreaterEqual;
    else if (text == ">") op = CompareOp::Greater;
    else if (text == "!=") op = CompareOp::NotEqual;
    else return false;
    return true;
}

// Joins the tokens from index `from` on with single spaces, and gives an empty string when `from`
// is past the end. Runs of spaces between words are gone by now; spaces inside a quoted token
// survive.
std::string Join(const std::vector<std::string>& tokens, std::size_t from) {
    std::string out;
    for (std::size_t i = from; i < tokens.size(); ++i) {
        if (i > from) out += ' ';
        out += tokens[i];
    }
    return out;
}

// Keeps the text without its quotes. The flag remains so that a quoted word can be told from a
// keyword, and so that Parse can quote it again when it rebuilds the command text.
struct Token {
    std::string text;
    bool quoted = false;
};

// Splits one line into tokens; stops at the comment. `targetSlots` says which
// argument positions take a target, where "#W" is a widget and not a comment.
bool Tokenize(std::string_view line, std::vector<Token>& out, std::string& why) {
    out.clear();
    std::size_t i = 0;
    // Decides from the command already in `out` whether a position takes a target. Position 0 is
    // the command, so the first argument is 1. A new command that takes targets must be added
    // here, or its "#W" argument is cut off as a comment.
    auto isTargetSlot = [&out](std::size_t position) {
        if (out.empty()) return false;
        const std::string& command = out.front().text;
        if (command == "press" || command == "move" || command == "tap" || command == "hold") return position == 1;
        if (command == "drag") return position == 1 || position == 2;
        if (command == "click") return position == 1;
        return false;
    };
    while (i < line.size()) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (std::isspace(c)) {
            ++i;
            continue;
        }
        if (line[i] == '"') {
            // A quoted token runs to the next quote, with no escapes, so it cannot contain a quote
            // itself. An empty pair gives an empty token, which still counts as an argument. A
            // quote in the middle of a word is an ordinary character, since this branch looks at
            // the start of a token.
            const std::size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) {
                why = "unclosed quote";
                return false;
            }
            out.push_back({std::string(line.substr(i + 1, close - i - 1)), true});
            i = close + 1;
            continue;
        }
        std::size_t end = i;
        while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end]))) ++end;
        std::string_view word = line.substr(i, end - i);
        // out.size() is the position this word would take. In "tap #ok" it is 1, a target slot, so
        // the word is kept; in "hold #a #b" the second "#" word is at position 2 and starts the
        // comment. A lone "#" is a comment in target slots too.
        if (word.front() == '#' && !(word.size() > 1 && isTargetSlot(out.size()))) break;  // comment
        out.push_back({std::string(word), false});
        i = end;
    }
    return true;
}

// The form of each command as shown in fault messages. It has to agree with the argument counts
// that ParseCommand checks.
std::string Usage(ScriptCommand::Kind kind) {
    using K = ScriptCommand::Kind;
    switch (kind) {
        case K::Wait: return "wait S";
        case K::Frames: return "frames N";
        case K::Press: return "press T";
        case K::Move: return "move T";
        case K::Release: return "release";
        case K::Tap: return "tap T";
        case K::Hold: return "hold T S";
        case K::Drag: return "drag T1 T2 S";
        case K::Click: return "click W";
        case K::Until: return "until C [within S]";
        case K::Expect: return "expect C";
        case K::Dump: return "dump [LABEL]";
        case K::Quit: return "quit";
        case K::Load: return "load N";
        case K::Store: return "store KEY N";
    }
    return "";
}

// Looks up the exact, case-sensitive word and leaves `kind` untouched when there is no match. A
// new command needs an entry here, a form in Usage and a case in ParseCommand.
bool CommandKind(std::string_view word, ScriptCommand::Kind& kind) {
    using K = ScriptCommand::Kind;
    static constexpr std::pair<std::string_view, K> Names[] = {
        {"wait", K::Wait},     {"frames", K::Frames}, {"press", K::Press}, {"move", K::Move},   {"release", K::Release},
        {"tap", K::Tap},       {"hold", K::Hold},     {"drag", K::Drag},   {"click", K::Click}, {"until", K::Until},
        {"expect", K::Expect}, {"dump", K::Dump},     {"quit", K::Quit},   {"load", K::Load},   {"store", K::Store},
    };
    for (const auto& [name, k] : Names) {
        if (word == name) {
            kind = k;
            return true;
        }
    }
    return false;
}

// Parses one command from its tokens; `why` is the message without file and line.
bool ParseCommand(const std::vector<Token>& tokens, ScriptCommand& command, std::string& why) {
    using K = ScriptCommand::Kind;
    // Needs at least one token; Parse skips lines that have none.
    const std::string& word = tokens.front().text;
    // A quoted first word is refused even if it spells a command, so "wait" in quotes does not run
    // as one.
    if (tokens.front().quoted || !CommandKind(word, command.kind)) {
        why = "unknown command " + Quote(word);
        return false;
    }
    const std::size_t args = tokens.size() - 1;
    // Checks the number of arguments, without the command word. The cases below call it first and
    // rely on && or an early return, because tokens[1] and later are read without any further
    // bounds check.
    auto arity = [&](std::size_t wanted) {
        if (args == wanted) return true;
        why = word + ": expected \"" + Usage(command.kind) + "\", got " + std::to_string(args) +
              (args == 1 ? " argument" : " arguments");
        return false;
    };
    auto seconds = [&](const Token& token, double& out, bool positive) {
        if (ParseNumber(token.text, out) && (positive ? out > 0.0 : out >= 0.0)) return true;
        why = word + ": expected seconds (a number " + (positive ? "> 0" : ">= 0") + "), got " + Quote(token.text);
        return false;
    };
    // Puts the command and the offending token in front of the reason that ParseTarget gives, so
    // the reason itself need not name either.
    auto target = [&](const Token& token, Target& out) {
        std::string reason;
        if (ScriptParser::ParseTarget(token.text, out, reason)) return true;
        why = word + ": bad target " + Quote(token.text) + ": " + reason;
        return false;
    };
    // Passes the tokens from `from` up to but not including `to` as plain strings. The quoted flag
    // is lost here, so ParseCondition sees no difference between a quoted and a bare word.
    auto condition = [&](std::size_t from, std::size_t to, Condition& out) {
        std::vector<std::string> words;
        for (std::size_t i = from; i < to; ++i) words.push_back(tokens[i].text);
        std::string reason;
        if (ScriptParser::ParseCondition(words, out, reason)) return true;
        why = word + ": " + reason;
        return false;
    };

    switch (command.kind) {
        case K::Wait: return arity(1) && seconds(tokens[1], command.seconds, false);
        case K::Frames:
            if (!arity(1)) return false;
            if (!ParseWhole(tokens[1].text, command.frames) || command.frames < 0) {
                why = "frames: expected a whole number of frames >= 0, got " + Quote(tokens[1].text);
                return false;
            }
            return true;
        case K::Press:
        case K::Move:
        case K::Tap: return arity(1) && target(tokens[1], command.target);
        case K::Release:
        case K::Quit: return arity(0);
        case K::Hold:
            return arity(2) && target(tokens[1], command.target) && seconds(tokens[2], command.seconds, false);
        case K::Drag:
            return arity(3) && target(tokens[1], command.target) && target(tokens[2], command.target2) &&
                   seconds(tokens[3], command.seconds, false);
        // Takes the widget name with or without "#" and bypasses ParseTarget, so "click next" and
        // "click #next" both store the name "next" and the text "#next". Other target forms are
        // not recognised: "@x" would be a widget of that name.
        case K::Click: {
            if (!arity(1)) return false;
            std::string_view name = tokens[1].text;
            if (!name.empty() && name.front() == '#') name.remove_prefix(1);
            if (name.empty()) {
                why = "click: expected a widget name";
                return false;
            }
            command.target.kind = Target::Kind::Widget;
            command.target.name = std::string(name);
            command.target.text = "#" + std::string(name);
            return true;
        }
        case K::Until: {
            std::size_t end = tokens.size();
            // Limit in seconds when the line has no "within".
            command.seconds = 120.0;
            // Looks for "within" only as the second-to-last token; anywhere else it belongs to the
            // condition. The size check keeps that token from being the command word itself, and
            // quoting the word stops it from being read as the keyword.
            if (tokens.size() >= 3 && !tokens[tokens.size() - 2].quoted && tokens[tokens.size() - 2].text == "within") {
                double within = 0.0;
                if (!ParseNumber(tokens.back().text, within) || within <= 0.0) {
                    why = "until: within: expected seconds (a number > 0), got " + Quote(tokens.back().text);
                    return false;
                }
                command.seconds = within;
                // Takes "within S" off the end. For "until money >= 500 within 30" there are 6
                // tokens, `end` becomes 4, and the condition gets tokens 1 to 3.
                end -= 2;
            }
            // No condition is left, either because the line is a bare "until" or because it is
            // "until within 5", where `end` drops from 3 to 1.
            if (end == 1) {
                why = "until: expected \"" + Usage(command.kind) + "\"";
                return false;
            }
            return condition(1, end, command.condition);
        }
        case K::Expect:
            if (args == 0) {
                why = "expect: expected \"" + Usage(command.kind) + "\"";
                return false;
            }
            return condition(1, tokens.size(), command.condition);
        case K::Load: {
            if (!arity(1)) return false;
            std::int64_t index = 0;
            // The upper bound keeps the value well within int, so the cast below loses nothing.
            if (!ParseWhole(tokens[1].text, index) || index < 0 || index > 1000000) {
                why = "load: expected a build index (a whole number >= 0), got " + Quote(tokens[1].text);
                return false;
            }
            command.scene = static_cast<int>(index);
            return true;
        }
        case K::Store: {
            if (!arity(2)) return false;
            command.key = tokens[1].text;
            std::int64_t value = 0;
            // An empty key can get past the argument count when it is written as an empty pair of
            // quotes.
            if (command.key.empty()) {
                why = "store: expected a key";
                return false;
            }
            // The value is parsed in 64 bits and checked before it is narrowed, so 2147483648 is
            // reported as a fault instead of turning negative in the cast.
            if (!ParseWhole(tokens[2].text, value) || value < INT32_MIN || value > INT32_MAX) {
                why = "store: expected a whole number (32 bits), got " + Quote(tokens[2].text);
                return false;
            }
            command.value = static_cast<int>(value);
            return true;
        }
        // Takes any number of arguments, so a label of several words works without quotes. With no
        // argument the label is empty.
        case K::Dump: {
            std::vector<std::string> words;
            for (std::size_t i = 1; i < tokens.size(); ++i) words.push_back(tokens[i].text);
            command.label = Join(words, 0);
            return true;
        }
    }
    return false;
}

}  // namespace

// Compares exactly, with no tolerance: a left side computed as 0.1 + 0.2 is not Equal to 0.3.
// Whole numbers of ordinary size compare as expected.
bool Compare(double left, CompareOp op, double right) {
    switch (op) {
        case CompareOp::Less: return left < right;
        case CompareOp::LessEqual: return left <= right;
        case CompareOp::Equal: return left == right;
        case CompareOp::GreaterEqual: return left >= right;
        case CompareOp::Greater: return left > right;
        case CompareOp::NotEqual: return left != right;
    }
    return false;
}

// The reverse of ParseCompare; the two tables must stay in step, so that an operator prints the
// way a script writes it.
const char* CompareOpText(CompareOp op) {
    switch (op) {
        case CompareOp::Less: return "<";
        case CompareOp::LessEqual: return "<=";
        case CompareOp::Equal: return "==";
        case CompareOp::GreaterEqual: return ">=";
        case CompareOp::Greater: return ">";
        case CompareOp::NotEqual: return "!=";
    }
    return "?";
}

// The first character picks the form: "#" a widget, "@" an object, "@:" a behaviour, anything else
// screen pixels. `out` is reset first and keeps the token as written in `text`; after a fault it
// may be partly filled, so use it only when the result is true.
bool ScriptParser::ParseTarget(std::string_view token, Target& out, std::string& why) {
    out = Target{};
    out.text = std::string(token);
    if (token.empty()) {
        why = "empty target";
        return false;
    }
    if (token.front() == '#') {
        token.remove_prefix(1);
        if (token.empty()) {
            why = "expected a widget name after \"#\"";
            return false;
        }
        out.kind = Target::Kind::Widget;
        out.name = std::string(token);
        return true;
    }
    if (token.front() == '@') {
        token.remove_prefix(1);
        // The offset starts at the first plus, so an object name given with "@" cannot contain
        // one. Without a plus, substr(0, npos) takes the whole rest as the body.
        const std::size_t plus = token.find('+');
        std::string_view body = token.substr(0, plus);
        if (plus != std::string_view::npos) {
            std::string_view offset = token.substr(plus + 1);
            double values[3] = {0, 0, 0};
            int count = 0;
            bool ok = true;
            // Reads one number per turn up to each comma. For "0,0.1,0" it stores 0, 0.1 and 0 and
            // leaves with `count` at 3. The count < 3 test comes before ParseNumber, so a fourth
            // number fails without writing past the array; two numbers end with `count` at 2 and
            // fail below.
            while (ok) {
                const std::size_t comma = offset.find(',');
                ok = count < 3 && ParseNumber(offset.substr(0, comma), values[count]);
                ++count;
                if (comma == std::string_view::npos) break;
                offset.remove_prefix(comma + 1);
            }
            if (!ok || count != 3) {
                why = "bad offset " + Quote(token.substr(plus)) + ": expected +DX,DY,DZ (world units)";
                return false;
            }
            out.hasOffset = true;
            out.offset = {static_cast<float>(values[0]), static_cast<float>(values[1]), static_cast<float>(values[2])};
        }
        if (body.empty()) {
            why = "expected a name after \"@\"";
            return false;
        }
        if (body.front() != ':') {
            out.kind = Target::Kind::Object;
            out.name = std::string(body);
            return true;
        }
        body.remove_prefix(1);
        out.kind = Target::Kind::Behaviour;
        // The type runs up to the slash. In "@:ToothUc/2.field" the type is "ToothUc", the index 2
        // and the field "field". Without a slash, "@:TYPE.FIELD" is stored undivided in typePath,
        // since a dotted name may be a type alone or a type with a field.
        const std::size_t slash = body.find('/');
        std::string_view type = body.substr(0, slash);
        if (!IsDottedName(type)) {
            why = type.empty() ? "expected a type after \"@:\"" : "bad type name " + Quote(type);
            return false;
        }
        out.typePath = std::string(type);
        if (slash != std::string_view::npos) {
            std::string_view rest = body.substr(slash + 1);
            const std::size_t dot = rest.find('.');
            std::int64_t n = 0;
            // The index counts from 1, and the upper bound keeps the cast to int in range.
            if (!ParseWhole(rest.substr(0, dot), n) || n < 1 || n > 1000000) {
                why = "expected a number >= 1 after \"/\", got " + Quote(rest.substr(0, dot));
                return false;
            }
            out.index = static_cast<int>(n);
            if (dot != std::string_view::npos) {
                std::string_view field = rest.substr(dot + 1);
                // A dot after the index promises a field, so "/2." fails here on the empty name.
                if (!IsDottedName(field)) {
                    why = "bad field name " + Quote(field);
                    return false;
                }
                out.fieldAfterIndex = std::string(field);
            }
        }
        return true;
    }
    const std::size_t comma = token.find(',');
    double x = 0.0;
    double y = 0.0;
    // Splits at the first comma: "540,960" gives x 540 and y 960. A third value, as in "1,2,3",
    // leaves "2,3" for y, which ParseNumber rejects. A missing comma is tested first, because npos
    // + 1 would wrap to 0.
    if (comma == std::string_view::npos || !ParseNumber(token.substr(0, comma), x) ||
        !ParseNumber(token.substr(comma + 1), y)) {
        why = "expected X,Y (pixels), @NAME, @:TYPE, @:TYPE/N, @:TYPE.FIELD or #WIDGET";
        return false;
    }
    out.kind = Target::Kind::Screen;
    out.screen = {static_cast<float>(x), static_cast<float>(y)};
    return true;
}

// The first word picks the kind and the rest is checked against that kind's form. `out` is reset
// first, and `text` holds the words as joined, for use in messages. After a fault `out` may be
// partly filled.
bool ScriptParser::ParseCondition(const std::vector<std::string>& tokens, Condition& out, std::string& why) {
    out = Condition{};
    out.text = Join(tokens, 0);
    if (tokens.empty()) {
        why = "expected a condition";
        return false;
    }
    const std::string& word = tokens.front();
    auto exactly = [&](std::size_t count, const char* usage) {
        if (tokens.size() == count) return true;
        why = word + ": expected \"" + usage + "\"";
        return false;
    };
    // Handles the "OP N" ending shared by several conditions; `at` is the index of the operator.
    // "money >= 500" has it at 1 and needs 3 tokens, "pref KEY >= 5" has it at 2 and needs 4. The
    // count is checked first, which makes both token reads valid.
    auto comparison = [&](std::size_t at, const char* usage) {
        if (!exactly(at + 2, usage)) return false;
        if (!ParseCompare(tokens[at], out.op)) {
            why = word + ": expected a comparison (< <= == >= > !=), got " + Quote(tokens[at]);
            return false;
        }
        if (!ParseNumber(tokens[at + 1], out.value)) {
            why = word + ": expected a number, got " + Quote(tokens[at + 1]);
            return false;
        }
        return true;
    };
    using K = Condition::Kind;
    if (word == "scene") {
        out.kind = K::Scene;
        if (!exactly(2, "scene N")) return false;
        std::int64_t index = 0;
        if (!ParseWhole(tokens[1], index) || index < 0) {
            why = "scene: expected a build index (a whole number >= 0), got " + Quote(tokens[1]);
            return false;
        }
        out.value = static_cast<double>(index);
        return true;
    }
    if (word == "marker" || word == "no") {
        if (word == "no") {
            if (tokens.size() < 2 || tokens[1] != "marker") {
                why = "no: expected \"no marker NAME\"";
                return false;
            }
            out.kind = K::NoMarker;
            if (!exactly(3, "no marker NAME")) return false;
            out.name = tokens[2];
        } else {
            out.kind = K::Marker;
            if (!exactly(2, "marker NAME")) return false;
            out.name = tokens[1];
        }
        std::string name = out.name;
        // Lets a marker be written with "::" as well as with dots, by checking a copy in which
        // each "::" is a dot: "A::B" is tested as "A.B", while "A::::B" becomes "A..B" and fails.
        // The name stored in `out` keeps its spelling. Each pass removes two colons, so the loop
        // ends.
        for (std::size_t at = name.find("::"); at != std::string::npos; at = name.find("::")) name.replace(at, 2, ".");
        if (!IsDottedName(name)) {
            why = "marker: bad marker name " + Quote(out.name);
            return false;
        }
        return true;
    }
    if (word == "active" || word == "inactive" || word == "interactable") {
        out.kind = word == "active" ? K::Active : word == "inactive" ? K::Inactive : K::Interactable;
        // The string built for the usage text lives until the end of this full expression, so its
        // c_str() is still valid while `exactly` runs and copies it.
        if (!exactly(2, word == "interactable" ? "interactable W" : (word + " NAME").c_str())) return false;
        out.name = tokens[1];
        // The "#" is optional here. From a script it arrives when the word is quoted, because
        // Tokenize takes a bare "#" word as a comment in a condition.
        if (!out.name.empty() && out.name.front() == '#') out.name.erase(0, 1);
        if (out.name.empty()) {
            why = word + ": expected a name";
            return false;
        }
        return true;
    }
    if (word == "money") {
        out.kind = K::Money;
        return comparison(1, "money OP N");
    }
    if (word == "pref") {
        out.kind = K::Pref;
        // Guarded because the token count is checked only afterwards, in `comparison`.
        if (tokens.size() >= 2) out.name = tokens[1];
        return comparison(2, "pref KEY OP N");
    }
    if (word == "text") {
        out.kind = K::Text;
        // An empty text has to be written as a quoted empty token, so a missing text can be told
        // from an intended empty one.
        if (tokens.size() < 3) {
            why = "text: expected \"text W TEXT\" (quote an empty text: \"\")";
            return false;
        }
        out.name = tokens[1];
        if (!out.name.empty() && out.name.front() == '#') out.name.erase(0, 1);
        out.label = Join(tokens, 2);
        // Replaces the joined text with one that runs the expected text through Quote, so that
        // messages show where it begins and ends, even if it is empty.
        out.text = word + " " + tokens[1] + " " + Quote(out.label);
        return true;
    }
    if (word == "scale") {
        out.kind = K::Scale;
        if (tokens.size() >= 2) out.name = tokens[1];
        return comparison(2, "scale NAME OP N");
    }
    if (word == "event") {
        out.kind = K::Event;
        // Joins the remaining words, so "event level start" gives the same name whether or not the
        // two words are quoted.
        out.name = Join(tokens, 1);
        if (out.name.empty()) {
            why = "event: expected the text an event name contains";
            return false;
        }
        return true;
    }
    if (word == "objects") {
        out.kind = K::Objects;
        // Runs before the type is looked at, because its count check is what guarantees that
        // tokens[1] exists.
        if (!comparison(2, "objects :TYPE OP N")) return false;
        std::string_view type = tokens[1];
        if (type.empty() || type.front() != ':' || !IsDottedName(type.substr(1))) {
            why = "objects: expected a type written \":TYPE\", got " + Quote(tokens[1]);
            return false;
        }
        out.name = std::string(type.substr(1));
        return true;
    }
    why = "unknown condition " + Quote(word) +
          " (expected scene, marker, no marker, active, inactive, interactable, money, pref, scale, text, event or "
          "objects)";
    return false;
}

// Resets `out` and fills it line by line. On a fault it returns at once, and the commands parsed
// before that line stay in `out`, so callers must go by the result. Lines count from 1, with blank
// and comment lines included.
bool ScriptParser::Parse(std::string_view text, std::string_view file, Script& out, std::string& error) {
    out = Script{};
    out.file = std::string(file);
    std::vector<Token> tokens;
    int lineNumber = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Accepts Windows line ends, which Load leaves in the text because it reads in binary
        // mode.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ++lineNumber;
        start = end + 1;

        // Fresh for each line: an empty `why` after parsing means no fault. ParseCommand must
        // therefore set it whenever it fails, or the line would be dropped without a message.
        std::string why;
        if (line.find('\0') != std::string_view::npos) {
            why = "unexpected NUL byte";
        } else if (Tokenize(line, tokens, why) && !tokens.empty()) {
            ScriptCommand command;
            command.line = lineNumber;
            // Rebuilds the command with single spaces and without its comment. The command word
            // comes first and a space follows it, which lets ScriptRunner cut the word back out of
            // the text.
            for (const Token& token : tokens) {
                if (!command.text.empty()) command.text += ' ';
                command.text += token.quoted ? Quote(token.text) : token.text;
            }
            if (ParseCommand(tokens, command, why)) out.commands.push_back(std::move(command));
        }
        if (!why.empty()) {
            error = std::string(file) + ":" + std::to_string(lineNumber) + ": " + why;
            return false;
        }
        // The last line has no newline after it. Empty text passes through once as a single blank
        // line and gives a script without commands.
        if (end == text.size()) break;
    }
    return true;
}

bool ScriptParser::Load(const std::filesystem::path& path, Script& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    std::error_code ec;
    // Some platforms let a directory be opened as a stream, so that is tested separately. The
    // error_code overload keeps the test from throwing.
    if (!in || std::filesystem::is_directory(path, ec)) {
        const int code = errno;
        error =
            path.string() + ":0: cannot read the script: " +
            (std::filesystem::is_directory(path, ec) ? std::string("it is a directory")
                                                     : std::string(code != 0 ? std::strerror(code) : "unknown error"));
        return false;
    }
    std::ostringstream buffer;
    // For an empty file this sets the fail flag on `buffer`, not on `in`, so the file goes on to
    // Parse as empty text and is not an error.
    buffer << in.rdbuf();
    if (in.bad()) {
        error = path.string() + ":0: cannot read the script";
        return false;
    }
    return Parse(buffer.str(), path.string(), out, error);
}

}  // namespace App::Harness
