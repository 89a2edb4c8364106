/*
 * Turns the program's arguments into a checked AppOptions and writes the help and manual texts.
 * OptionTable is the hub: ParseCommandLine splits an argument into name and value, finds the row
 * with FindOption and calls its handler, which writes into the options or returns a fault.
 * CheckCombination runs after the last argument, because it needs the final options. Faults go
 * through Fail, which hands back a fresh result. UsageText and ManPageText walk the same table in
 * order, so a new row reaches the parser, the help and the manual page together.
 */
#include "app/AppOptions.h"

#include <charconv>
#include <cmath>
#include <system_error>
#include <utility>

#include "platform/log/Quote.h"
#include "platform/window/FrameClock.h"

#ifndef ZC_VERSION
#error "ZC_VERSION must be defined by the build (the CMake project version)"
#endif

namespace App {
namespace {

constexpr std::string_view Program = "zombie-clinic";
// StoreScreenSide spells this limit out again in its message, so the number has to change in both
// places.
constexpr int MaxScreenSide = 16384;

using Platform::Quote;

// The whole text must be one number of type Int. from_chars skips no leading spaces and takes no
// plus sign, and for an unsigned Int it takes no minus sign either, so "-1" is no seed.
template <class Int>
std::optional<Int> ParseInteger(std::string_view text) {
    Int value{};
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, value);
    // "12px" stops at the p, so ptr is not end and the text is refused instead of read as 12. A
    // number too big for Int comes back as an error, not wrapped around.
    if (error != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

std::optional<double> ParseNumber(std::string_view text) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, value);
    // from_chars also reads "inf" and "nan", which the finite test turns away. "1/60" is refused
    // as well: reading stops at the slash with 1 in value and ptr short of end.
    if (error != std::errc() || ptr != end || text.empty() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// A handler stores the value or returns what was expected ("expected ...").
using Handler = std::optional<std::string> (*)(AppOptions&, std::string_view);

// One row of the command line. An empty ValueName is what makes an option a flag, for the parser
// as for both texts. Store may be null only for a name that ParseCommandLine answers before it
// calls handlers.
struct OptionSpec {
    std::string_view Name;
    std::string_view ValueName;  // empty for a flag
    std::string_view Help;
    Handler Store;
    bool Repeatable = false;
};

// Returns the optional that handlers return, so a handler can end with "return Expected(...)". The
// option's name is left out, since ParseCommandLine puts it in front.
std::optional<std::string> Expected(std::string_view what, std::string_view value) {
    return "expected " + std::string(what) + ", got " + Quote(value);
}

// Shared by --width and --height. The side is written only after the range check, so 0 or 16385
// leaves it unset and the front end's default is not disturbed.
std::optional<std::string> StoreScreenSide(std::optional<int>& side, std::string_view value) {
    auto parsed = ParseInteger<int>(value);
    if (!parsed || *parsed < 1 || *parsed > MaxScreenSide)
        return Expected("a whole number of pixels from 1 to 16384", value);
    side = *parsed;
    return std::nullopt;
}

// Paths are taken as given; only their emptiness is a fault here.
std::optional<std::string> StorePath(std::filesystem::path& path, std::string_view what, std::string_view value) {
    if (value.empty()) return Expected(what, value);
    path = std::filesystem::path(value);
    return std::nullopt;
}

// An output file's folder must exist: a typo should fail now, not after a long run.
std::optional<std::string> StoreOutputFile(std::filesystem::path& path, std::string_view value) {
    // The path is stored before the folder checks below, so a later fault leaves it set. That does
    // no harm, because Fail drops the options filled so far.
    if (auto fault = StorePath(path, "a file name", value)) return fault;
    const std::filesystem::path folder = path.parent_path();
    std::error_code error;
    // A bare name such as "run.jsonl" has an empty parent, meaning the current folder, and skips
    // this test. With the error_code form a folder that cannot be queried counts as missing
    // instead of throwing.
    if (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
        return "the folder " + Quote(folder.string()) + " does not exist";
    }
    // The file itself need not exist yet; only an existing folder of that name is refused.
    if (std::filesystem::is_directory(path, error)) return Quote(value) + " is a folder, expected a file name";
    return std::nullopt;
}

// Row order is the order in the help and the manual page. Handlers capture nothing, so they
// convert to plain function pointers, and those that return both nullopt and a message name their
// return type because it could not be deduced from the two.
const OptionSpec OptionTable[] = {
    {"--headless", "", "run without a window (the built-in player, or --script)",
     [](AppOptions& o, std::string_view) -> std::optional<std::string> {
         o.Headless = true;
         return std::nullopt;
     }},
    {"--frames", "N", "stop after N frames",
     [](AppOptions& o, std::string_view v) -> std::optional<std::string> {
         auto parsed = ParseInteger<std::int64_t>(v);
         // The count is 64 bits wide and starts at 1: "0" parses but is refused here, so a Frames
         // that is set always means at least one frame.
         if (!parsed || *parsed < 1) return Expected("a whole number of frames greater than 0", v);
         o.Frames = *parsed;
         return std::nullopt;
     }},
    {"--dt", "SECONDS",
     "frame time of a script, the player or a headless run: default 1/60, at most 0.1 (refused "
     "above, not split into steps)",
     [](AppOptions& o, std::string_view v) -> std::optional<std::string> {
         // Frames longer than the window's cap are refused rather than split into
         // steps: the game never plays them (at 0.18 s the hammer's one-frame strike
         // swings past the teeth), so a headless run must not either.
         auto parsed = ParseNumber(v);
         // Checked again as a float: a tiny double would round to a zero frame time.
         if (!parsed || *parsed <= 0.0 || static_cast<float>(*parsed) <= 0.0f ||
             static_cast<float>(*parsed) > Platform::FrameClock::MaxFrameTime) {
             return Expected("a number of seconds greater than 0 and at most 0.1", v);
         }
         o.Dt = static_cast<float>(*parsed);
         return std::nullopt;
     }},
    {"--seed", "N", "seed of the random source (a whole number, 0 or more)",
     [](AppOptions& o, std::string_view v) -> std::optional<std::string> {
         auto parsed = ParseInteger<std::uint64_t>(v);
         // Zero is a valid seed, so parsing is the whole check. One more than the number in the
         // message overflows 64 bits and fails in ParseInteger.
         if (!parsed) return Expected("a whole number from 0 to 18446744073709551615", v);
         o.Seed = *parsed;
         return std::nullopt;
     }},
    {"--data-dir", "DIR", "saved data folder (default $XDG_DATA_HOME/zombie-clinic or ~/.local/share/zombie-clinic)",
     [](AppOptions& o, std::string_view v) { return StorePath(o.DataDir, "a folder", v); }},
    {"--content", "DIR", "content folder to load instead of the installed one",
     [](AppOptions& o, std::string_view v) -> std::optional<std::string> {
         // Content is only read, so its folder must be there already, unlike that of --data-dir,
         // which is stored without a look at the disk.
         if (auto fault = StorePath(o.ContentDir, "a folder", v)) return fault;
         std::error_code error;
         if (!std::filesystem::is_directory(o.ContentDir, error)) return "no such folder " + Quote(v);
         return std::nullopt;
     }},
    {"--width", "W", "screen width in pixels (headless 1080, windowed 540)",
     [](AppOptions& o, std::string_view v) { return StoreScreenSide(o.Width, v); }},
    {"--height", "H", "screen height in pixels (headless 1920, windowed 960)",
     [](AppOptions& o, std::string_view v) { return StoreScreenSide(o.Height, v); }},
    {"--state-out", "FILE", "write snapshots (JSON lines) to FILE",
     [](AppOptions& o, std::string_view v) { return StoreOutputFile(o.StateOut, v); }},
    {"--track", "T", "carry the pose of object T in every snapshot (repeatable)",
     [](AppOptions& o, std::string_view v) -> std::optional<std::string> {
         // This test has to come first: front() on an empty view is undefined.
         if (v.empty()) return Expected("an object name", v);
         if (v.front() == '@') return Expected("an object name without the \"@\"", v);
         for (const std::string& track : o.Tracks)
             if (track == v) return Quote(v) + " is tracked twice";
         // The name is copied into a string of its own, so Tracks does not depend on the
         // argument's memory.
         o.Tracks.emplace_back(v);
         return std::nullopt;
     },
     true},
    {"--screenshot", "FILE", "windowed: write the last frame to FILE as PNG",
     [](AppOptions& o, std::string_view v) { return StoreOutputFile(o.Screenshot, v); }},
    {"--script", "FILE", "run the script FILE (shown in the window, or with --headless)",
     [](AppOptions& o, std::string_view v) -> std::optional<std::string> {
         if (auto fault = StorePath(o.Script, "a file", v)) return fault;
         std::error_code error;
         // Existence is tested before the kind of file so that a missing script and a folder given
         // by mistake get different messages.
         if (!std::filesystem::exists(o.Script, error)) return "no such file " + Quote(v);
         if (!std::filesystem::is_regular_file(o.Script, error)) return Quote(v) + " is not a file";
         return std::nullopt;
     }},
    {"--autoplay", "DAYS", "the built-in player plays DAYS whole days, then prints a JSON summary",
     [](AppOptions& o, std::string_view v) -> std::optional<std::string> {
         auto parsed = ParseInteger<int>(v);
         if (!parsed || *parsed < 1) return Expected("a whole number of days greater than 0", v);
         o.AutoplayDays = *parsed;
         return std::nullopt;
     }},
    {"--no-buy", "", "the built-in player buys nothing in the office",
     [](AppOptions& o, std::string_view) -> std::optional<std::string> {
         o.NoBuy = true;
         return std::nullopt;
     }},
    {"--check-content", "", "load and check all content, print what is wrong, exit 0 or 3",
     [](AppOptions& o, std::string_view) -> std::optional<std::string> {
         o.CheckContent = true;
         return std::nullopt;
     }},
    {"--help", "", "print this help and exit", nullptr},
    {"--version", "", "print the version and exit", nullptr},
};

// Names must match in full: "--head" does not find "--headless". The result points into
// OptionTable, which ParseCommandLine relies on to work out the row's index.
const OptionSpec* FindOption(std::string_view name) {
    for (const OptionSpec& option : OptionTable)
        if (option.Name == name) return &option;
    return nullptr;
}

// Builds a new result instead of marking the one in progress, so a caller never sees half-filled
// options beside an error. The program name is added here, and messages passed in must not carry
// it.
ParseResult Fail(std::string message) {
    ParseResult result;
    result.Action = ParseAction::Error;
    result.Error = std::string(Program) + ": " + std::move(message);
    return result;
}

// Faults between options that are each fine on their own.
std::optional<std::string> CheckCombination(const AppOptions& o) {
    // Having a value is enough to tell that --autoplay was given, since its handler stores nothing
    // below 1.
    if (!o.Script.empty() && o.AutoplayDays) return "--script and --autoplay cannot be used together";
    if (!o.Script.empty() && o.NoBuy) return "--no-buy is for the built-in player, not for --script";
    if (o.CheckContent && (!o.Script.empty() || o.AutoplayDays)) {
        return "--check-content runs on its own, without --script or --autoplay";
    }
    return std::nullopt;
}

}  // namespace

// Makes one pass from left to right and stops at the first answer. "--help --bogus" gives the
// help, while "--bogus --help" gives the fault.
ParseResult ParseCommandLine(std::span<const std::string_view> args) {
    ParseResult result;
    // One mark per table row, by the row's position, to catch an option given twice.
    bool seen[std::size(OptionTable)] = {};
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // A lone "--" is refused like any other stray word; it does not end the options.
        if (!arg.starts_with("--") || arg.size() == 2) {
            return Fail("unexpected argument " + Quote(arg) + " (options start with --; see --help)");
        }
        std::string_view name = arg;
        // Kept optional to tell "--script=" from "--script": the first has an empty value, which
        // the handler refuses, and the second looks to the next argument.
        std::optional<std::string_view> inlineValue;
        // Only the first "=" splits, so "--data-dir=a=b" names the folder "a=b".
        if (const auto eq = arg.find('='); eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
        }
        const OptionSpec* option = FindOption(name);
        if (option == nullptr) return Fail("unknown option " + Quote(name) + " (see --help)");
        const auto index = static_cast<std::size_t>(option - OptionTable);
        // Even "--headless=" is refused here, because the value is present though empty.
        if (option->ValueName.empty() && inlineValue) {
            return Fail(std::string(name) + " takes no value, got " + Quote(arg));
        }
        // --help and --version have no handler, so both must return before the call to Store
        // below.
        if (name == "--help") {
            result.Action = ParseAction::Help;
            return result;
        }
        if (name == "--version") {
            result.Action = ParseAction::Version;
            return result;
        }
        // Without this the later of two values would win silently. Repeatable rows pass, and the
        // --track handler looks for duplicate names itself.
        if (seen[index] && !option->Repeatable) return Fail(std::string(name) + " is given more than once");
        seen[index] = true;

        std::string_view value;
        if (!option->ValueName.empty()) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < args.size() && !args[i + 1].starts_with("--")) {
                // The step of i consumes the value, so the loop does not read it as an option. A
                // single dash is let through: "--seed -5" gets as far as the handler and is
                // refused there as a number. A value that begins with two dashes needs the "="
                // form.
                value = args[++i];
            } else {
                // "--script --headless" means a forgotten value, not a file named "--headless".
                return Fail(std::string(name) + ": missing its value (" + std::string(name) + " " +
                            std::string(option->ValueName) + ")");
            }
        }
        if (auto fault = option->Store(result.Options, value)) return Fail(std::string(name) + ": " + *fault);
    }
    // Checked after the loop so that the order of the options makes no difference.
    if (auto fault = CheckCombination(result.Options)) return Fail(*fault);
    return result;
}

ParseResult ParseCommandLine(int argc, const char* const* argv) {
    std::vector<std::string_view> args;
    // argc can be 0, and argc - 1 cast to size_t would then ask for an enormous reserve.
    args.reserve(argc > 1 ? static_cast<std::size_t>(argc - 1) : 0);
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return ParseCommandLine(std::span<const std::string_view>(args));
}

namespace {

// What --help and the manual page say beyond the options, from one place.
struct TextRow {
    std::string_view Left;
    std::string_view Text;
};

constexpr TextRow KeyTable[] = {
    {"F11", "fullscreen on and off"},
};

// The same numbers are in app/ExitCode.h as an enum; nothing ties the two together, so change
// both.
constexpr TextRow ExitCodeTable[] = {
    {"0", "done"},
    {"1", "an expect or until of the script failed (the message names the line)"},
    {"2", "bad command line or script, or a mode that is not available in this build"},
    {"3", "content failed to load"},
};

constexpr std::string_view Synopsis = "Without options: the windowed game. With --headless and nothing else: one day\n"
                                      "played by the built-in player.\n";

// roff escapes for text that goes into the manual page as it is.
std::string Roff(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A backslash from a table would otherwise start a roff escape. Only plain text belongs in
        // here: markup such as \fI is added by the caller, outside the call.
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-') {
            // A bare "-" may be set as a hyphen, while "\-" stays a minus that can be searched for
            // and pasted: "--dt" becomes "\-\-dt".
            out += "\\-";
        } else if ((c == '.' || c == '\'') && (i == 0 || text[i - 1] == '\n')) {
            // A dot or quote that opens a line would make roff take the line as a request. The
            // zero-width "\&" in front keeps it text.
            out += "\\&";
            out.push_back(c);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace

std::string UsageText() {
    std::string text = "usage: zombie-clinic [options]\n" + std::string(Synopsis) + "\noptions:\n";
    for (const OptionSpec& option : OptionTable) {
        std::string left = "  " + std::string(option.Name);
        if (!option.ValueName.empty()) left += " " + std::string(option.ValueName);
        // Help texts start in column 24: "  --width W" has 11 characters and gets 13 spaces. A
        // longer left side must not go through resize, which would cut it, so it gets two spaces
        // instead.
        if (left.size() < 24) left.resize(24, ' ');
        else left += "  ";
        text += left + std::string(option.Help) + "\n";
    }
    text += "\nkeys in the window:\n";
    for (const TextRow& key : KeyTable) {
        std::string left = "  " + std::string(key.Left);
        if (left.size() < 24) left.resize(24, ' ');
        text += left + std::string(key.Text) + "\n";
    }
    text += "\nexit codes:\n";
    for (const TextRow& code : ExitCodeTable)
        text += "  " + std::string(code.Left) + "  " + std::string(code.Text) + "\n";
    return text;
}

// Literal text here is escaped by hand, and what comes from the tables passes through Roff.
std::string ManPageText() {
    std::string page = ".TH ZOMBIE\\-CLINIC 6 \"\" \"" + VersionText() + "\" \"Games\"\n";
    page += ".SH NAME\nzombie\\-clinic \\- a clinic for zombies: new teeth, a new hand and a new brain\n";
    page += ".SH SYNOPSIS\n.B zombie\\-clinic\n[\\fIoptions\\fR]\n";
    page += ".SH DESCRIPTION\nYou are the doctor of a clinic for zombies. Each day one patient gets three short\n"
            "operations: knock the rotten teeth out and fit new ones, tear the old hand off and screw a new\n"
            "one on, open the skull, swap the brain and staple the head shut. The day's pay buys upgrades\n"
            "for the office. The game is played with the mouse or a touch screen.\n.PP\n" +
            Roff(Synopsis);
    page += ".SH OPTIONS\n";
    for (const OptionSpec& option : OptionTable) {
        // The row for --width gives ".TP", then ".B \-\-width \fIW\fR", then the help text on a
        // line of its own, which .TP indents under the name.
        page += ".TP\n.B " + Roff(option.Name);
        if (!option.ValueName.empty()) page += " \\fI" + Roff(option.ValueName) + "\\fR";
        page += "\n" + Roff(option.Help) + "\n";
    }
    page += ".SH KEYS\n";
    for (const TextRow& key : KeyTable) page += ".TP\n.B " + Roff(key.Left) + "\n" + Roff(key.Text) + "\n";
    page += ".SH EXIT STATUS\n";
    for (const TextRow& code : ExitCodeTable) page += ".TP\n.B " + Roff(code.Left) + "\n" + Roff(code.Text) + "\n";
    // Written by hand, so it has to follow the default in the --data-dir row and the folder that
    // InstalledContentDir returns.
    page += ".SH FILES\n.TP\n.I $XDG_DATA_HOME/zombie\\-clinic\n"
            "The saved money and office upgrades (else\n.IR ~/.local/share/zombie\\-clinic ;\n"
            ".B \\-\\-data\\-dir\nputs them elsewhere). Every change is committed before the game goes on.\n"
            ".TP\n.I share/zombie\\-clinic\nThe game's content, beside the folder of the executable.\n";
    return page;
}

std::string VersionText() { return std::string(Program) + " " + ZC_VERSION; }

}  // namespace App
