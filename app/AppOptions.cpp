#include "app/AppOptions.h"

#include <charconv>
#include <cmath>
#include <system_error>
#include <utility>

#ifndef ZC_VERSION
#error "ZC_VERSION must be defined by the build (the CMake project version)"
#endif

namespace App {
namespace {

constexpr std::string_view Program = "zombie-clinic";
constexpr int MaxScreenSide = 16384;

// The value as it goes into a one-line message: quoted, control bytes escaped.
std::string Quote(std::string_view value) {
    std::string out = "\"";
    for (char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(c);
        } else if (byte < 0x20 || byte == 0x7f) {
            constexpr char Hex[] = "0123456789abcdef";
            out += "\\x";
            out.push_back(Hex[byte >> 4]);
            out.push_back(Hex[byte & 0xf]);
        } else {
            out.push_back(c);
        }
    }
    out.push_back('"');
    return out;
}

template <class Int>
std::optional<Int> ParseInteger(std::string_view text) {
    Int value{};
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

std::optional<double> ParseNumber(std::string_view text) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || ptr != end || text.empty() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// A handler stores the value or returns what was expected ("expected ...").
using Handler = std::optional<std::string> (*)(AppOptions&, std::string_view);

struct OptionSpec {
    std::string_view Name;
    std::string_view ValueName;  // empty for a flag
    std::string_view Help;
    Handler Store;
    bool Repeatable = false;
};

std::optional<std::string> Expected(std::string_view what, std::string_view value) {
    return "expected " + std::string(what) + ", got " + Quote(value);
}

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
    if (auto fault = StorePath(path, "a file name", value)) return fault;
    const std::filesystem::path folder = path.parent_path();
    std::error_code error;
    if (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
        return "the folder " + Quote(folder.string()) + " does not exist";
    }
    if (std::filesystem::is_directory(path, error)) return Quote(value) + " is a folder, expected a file name";
    return std::nullopt;
}

const OptionSpec OptionTable[] = {
    {"--headless", "", "run without a window (the built-in player, or --script)",
     [](AppOptions& o, std::string_view) -> std::optional<std::string> {
         o.Headless = true;
         return std::nullopt;
     }},
    {"--frames", "N", "stop after N frames",
     [](AppOptions& o, std::string_view v) -> std::optional<std::string> {
         auto parsed = ParseInteger<std::int64_t>(v);
         if (!parsed || *parsed < 1) return Expected("a whole number of frames greater than 0", v);
         o.Frames = *parsed;
         return std::nullopt;
     }},
    {"--dt", "SECONDS", "frame time of a script, the player or a headless run (default 1/60)",
     [](AppOptions& o, std::string_view v) -> std::optional<std::string> {
         auto parsed = ParseNumber(v);
         // Checked again as a float: a tiny double would round to a zero frame time.
         if (!parsed || *parsed <= 0.0 || *parsed > 1.0 || static_cast<float>(*parsed) <= 0.0f) {
             return Expected("a number of seconds greater than 0 and at most 1", v);
         }
         o.Dt = static_cast<float>(*parsed);
         return std::nullopt;
     }},
    {"--seed", "N", "seed of the random source (a whole number, 0 or more)",
     [](AppOptions& o, std::string_view v) -> std::optional<std::string> {
         auto parsed = ParseInteger<std::uint64_t>(v);
         if (!parsed) return Expected("a whole number from 0 to 18446744073709551615", v);
         o.Seed = *parsed;
         return std::nullopt;
     }},
    {"--data-dir", "DIR", "saved data folder (default $XDG_DATA_HOME/zombie-clinic or ~/.local/share/zombie-clinic)",
     [](AppOptions& o, std::string_view v) { return StorePath(o.DataDir, "a folder", v); }},
    {"--content", "DIR", "content folder to load instead of the installed one",
     [](AppOptions& o, std::string_view v) -> std::optional<std::string> {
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
         if (v.empty()) return Expected("an object name", v);
         if (v.front() == '@') return Expected("an object name without the \"@\"", v);
         for (const std::string& track : o.Tracks)
             if (track == v) return Quote(v) + " is tracked twice";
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
    {"--quality", "LEVEL", "windowed: low, medium, high or auto (measures the frames; the default), remembered",
     [](AppOptions& o, std::string_view v) -> std::optional<std::string> {
         const auto choice = Platform::ParseQualityChoice(v);
         if (!choice) return Expected("low, medium, high or auto", v);
         o.Quality = *choice;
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

const OptionSpec* FindOption(std::string_view name) {
    for (const OptionSpec& option : OptionTable)
        if (option.Name == name) return &option;
    return nullptr;
}

ParseResult Fail(std::string message) {
    ParseResult result;
    result.Action = ParseAction::Error;
    result.Error = std::string(Program) + ": " + std::move(message);
    return result;
}

// Faults between options that are each fine on their own.
std::optional<std::string> CheckCombination(const AppOptions& o) {
    if (!o.Script.empty() && o.AutoplayDays) return "--script and --autoplay cannot be used together";
    if (!o.Script.empty() && o.NoBuy) return "--no-buy is for the built-in player, not for --script";
    if (o.CheckContent && (!o.Script.empty() || o.AutoplayDays)) {
        return "--check-content runs on its own, without --script or --autoplay";
    }
    return std::nullopt;
}

}  // namespace

ParseResult ParseCommandLine(std::span<const std::string_view> args) {
    ParseResult result;
    bool seen[std::size(OptionTable)] = {};
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (!arg.starts_with("--") || arg.size() == 2) {
            return Fail("unexpected argument " + Quote(arg) + " (options start with --; see --help)");
        }
        std::string_view name = arg;
        std::optional<std::string_view> inlineValue;
        if (const auto eq = arg.find('='); eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
        }
        const OptionSpec* option = FindOption(name);
        if (option == nullptr) return Fail("unknown option " + Quote(name) + " (see --help)");
        const auto index = static_cast<std::size_t>(option - OptionTable);
        if (option->ValueName.empty() && inlineValue) {
            return Fail(std::string(name) + " takes no value, got " + Quote(arg));
        }
        if (name == "--help") {
            result.Action = ParseAction::Help;
            return result;
        }
        if (name == "--version") {
            result.Action = ParseAction::Version;
            return result;
        }
        if (seen[index] && !option->Repeatable) return Fail(std::string(name) + " is given more than once");
        seen[index] = true;

        std::string_view value;
        if (!option->ValueName.empty()) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < args.size() && !args[i + 1].starts_with("--")) {
                value = args[++i];
            } else {
                // "--script --headless" means a forgotten value, not a file named "--headless".
                return Fail(std::string(name) + ": missing its value (" + std::string(name) + " " +
                            std::string(option->ValueName) + ")");
            }
        }
        if (auto fault = option->Store(result.Options, value)) return Fail(std::string(name) + ": " + *fault);
    }
    if (auto fault = CheckCombination(result.Options)) return Fail(*fault);
    return result;
}

ParseResult ParseCommandLine(int argc, const char* const* argv) {
    std::vector<std::string_view> args;
    args.reserve(argc > 1 ? static_cast<std::size_t>(argc - 1) : 0);
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return ParseCommandLine(std::span<const std::string_view>(args));
}

std::string UsageText() {
    std::string text = "usage: zombie-clinic [options]\n"
                       "Without options: the windowed game. With --headless and nothing else: one day\n"
                       "played by the built-in player.\n\noptions:\n";
    for (const OptionSpec& option : OptionTable) {
        std::string left = "  " + std::string(option.Name);
        if (!option.ValueName.empty()) left += " " + std::string(option.ValueName);
        if (left.size() < 24) left.resize(24, ' ');
        else left += "  ";
        text += left + std::string(option.Help) + "\n";
    }
    text += "\nexit codes:\n"
            "  0  done\n"
            "  1  an expect or until of the script failed (the message names the line)\n"
            "  2  bad command line or script, or a mode that is not available in this build\n"
            "  3  content failed to load\n";
    return text;
}

std::string VersionText() { return std::string(Program) + " " + ZC_VERSION; }

}  // namespace App
