#pragma once
// The command line of zombie-clinic: what it asks for, parsed and checked.
// Every fault is one line naming the argument; the process then exits with 2.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/RenderQuality.h"

namespace App {

struct AppOptions {
    bool Headless = false;               // no window: scripted input or the built-in player
    std::optional<std::int64_t> Frames;  // stop after this many frames (>= 1)
    std::optional<float> Dt;             // headless frame time in seconds, (0, 0.1]
    std::optional<std::uint64_t> Seed;   // the engine random source's seed
    std::filesystem::path DataDir;       // saved data folder; empty: the user's data folder
    std::filesystem::path ContentDir;    // content folder (exists); empty: the installed one
    std::optional<int> Width;            // screen width in pixels, 1..16384
    std::optional<int> Height;           // screen height in pixels, 1..16384
    std::filesystem::path StateOut;      // snapshot file; empty: none
    std::vector<std::string> Tracks;     // objects whose pose snapshots carry, in order given
    std::filesystem::path Screenshot;    // PNG of the last frame (windowed); empty: none
    std::filesystem::path Script;        // script to run (an existing file); empty: none
    std::filesystem::path Record;        // write the run's input to FILE as a replayable script; empty: none
    std::optional<int> AutoplayDays;     // days for the built-in player (>= 1)
    bool NoBuy = false;                  // the built-in player buys nothing in the office
    bool CheckContent = false;           // load and check all content, then exit
    std::optional<Platform::QualityChoice> Quality;  // windowed: the renderer's level or auto; none: the remembered one
};

enum class ParseAction {
    Run,      // go on with Options
    Help,     // print UsageText() and exit 0
    Version,  // print VersionText() and exit 0
    Error,    // print Error on stderr and exit 2
};

struct ParseResult {
    ParseAction Action = ParseAction::Run;
    AppOptions Options;
    std::string Error;  // one line, "zombie-clinic: ..." without the newline
};

// `args` are the arguments after the program name. Options are read in order;
// --help and --version answer as soon as they are reached, and so does the
// first fault. A value may follow as the next argument or after "=".
ParseResult ParseCommandLine(std::span<const std::string_view> args);
ParseResult ParseCommandLine(int argc, const char* const* argv);

// Every option on one line, then the exit codes.
std::string UsageText();
// The manual page zombie-clinic(6) in roff, from the same tables as UsageText().
std::string ManPageText();
// "zombie-clinic 0.1.0"
std::string VersionText();

}  // namespace App
