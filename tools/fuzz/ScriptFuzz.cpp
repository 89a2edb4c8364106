// Fuzz target for the script parser: any bytes give a parsed script or one
// clear error, never a crash. Checked on every input:
// - an error is one line, "fuzz.zcs:LINE: what", with LINE within the input;
// - a parsed script's commands have increasing lines within the input, and the
//   text of each command parses again to the same kind of command.
//
// Built as a libFuzzer target when ZC_FUZZ is on (clang). With ZC_FUZZ_REPLAY
// it gets its own main instead: `script_fuzz_replay FILE...` runs those inputs,
// with no arguments a built-in set of awkward scripts, and
// `script_fuzz_replay --write-seed DIR` writes the shipped scenario scripts and
// a few examples as a seed corpus.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/harness/ScriptParser.h"

namespace fs = std::filesystem;

namespace {

void Fail(const std::string& what, std::string_view input) {
    std::fprintf(stderr, "script fuzz: %s\ninput (%zu bytes): %.*s\n", what.c_str(), input.size(),
                 static_cast<int>(input.size() > 400 ? 400 : input.size()), input.data());
    std::abort();
}

int LineCount(std::string_view text) {
    int lines = 1;
    for (char c : text)
        if (c == '\n') ++lines;
    return lines;
}

void Check(std::string_view input) {
    using App::Harness::Script;
    using App::Harness::ScriptParser;
    Script script;
    std::string error;
    const int lines = LineCount(input);
    if (!ScriptParser::Parse(input, "fuzz.zcs", script, error)) {
        const std::string prefix = "fuzz.zcs:";
        if (error.rfind(prefix, 0) != 0) Fail("error without the file name: " + error, input);
        if (error.find('\n') != std::string::npos) Fail("error on more than one line: " + error, input);
        std::size_t end = prefix.size();
        int line = 0;
        while (end < error.size() && error[end] >= '0' && error[end] <= '9') line = line * 10 + (error[end++] - '0');
        if (end == prefix.size() || error.compare(end, 2, ": ") != 0 || end + 2 >= error.size())
            Fail("error without a line and a message: " + error, input);
        if (line < 1 || line > lines) Fail("error names a line outside the input: " + error, input);
        return;
    }
    int previous = 0;
    for (const auto& command : script.commands) {
        if (command.line <= previous || command.line > lines) Fail("command line out of order", input);
        previous = command.line;
        Script again;
        if (!ScriptParser::Parse(command.text, "again.zcs", again, error) || again.commands.size() != 1 ||
            again.commands[0].kind != command.kind)
            Fail("a command's text does not parse back: " + command.text + " (" + error + ")", input);
    }
}

const char* const Examples[] = {
    "wait 1\nframes 10\ntap 540,960\nuntil scene 1 within 5\n",
    "press @teethCollider+0,0.1,0\nmove @:ZombiePointsUc.teethPoint\nrelease\n",
    "drag @:ToothUc/2 @:ZombiePointsUc.teethPoint 0.5\nuntil interactable chooseThisButton within 3\n"
    "click chooseThisButton\nuntil marker CompletedEvent\nclick #nextButton\n",
    "hold @:Teeth.SceneComponents.HammerUc 1.5 # a comment\nexpect pref Money >= 500\n"
    "expect objects :ToothUc == 3\ndump \"after the tray\"\nquit\n",
    "expect no marker ToothlessEvent\nuntil event \"level start\" within 2\nexpect inactive finishScreenParent\n",
};

const char* const Awkward[] = {
    "",
    "\n\n\n",
    "#",
    "# only a comment",
    "\r\n\r",
    "tap",
    "tap #",
    "tap ##",
    "tap #a#b",
    "click #",
    "wait 1e999",
    "wait -0",
    "wait 0x10",
    "frames 99999999999999999999999",
    "frames -1",
    "tap @",
    "tap @:",
    "tap @::",
    "tap @:a..b",
    "tap @:a/",
    "tap @:a/1.",
    "tap @:a/99999999999",
    "tap @a+",
    "tap @a+1,2,",
    "tap @a++1,2,3",
    "tap 1,2,3",
    "tap ,",
    "tap nan,1",
    "drag a b c",
    "hold @x 1 2",
    "until within 3",
    "until scene 1 within",
    "until scene within 3",
    "expect no",
    "expect no marker",
    "expect objects : > 1",
    "expect objects :a <> 1",
    "expect pref",
    "dump \"",
    "dump \"\"",
    "dump \"a\" b \"c",
    "\"\"",
    "\"quit\"",
    "quit\0now",
    "wait 1\n\0",
    "tap \xff\xfe",
    "event \xc3\x28",
};

[[maybe_unused]] int Replay(int argc, char** argv) {
    if (argc == 3 && std::string_view(argv[1]) == "--write-seed") {
        const fs::path dir = argv[2];
        fs::create_directories(dir);
        int n = 0;
        for (const char* example : Examples) std::ofstream(dir / ("example" + std::to_string(n++) + ".zcs")) << example;
        const fs::path scenarios = fs::path(ZC_SCENARIO_DIR);
        if (fs::is_directory(scenarios))
            for (const auto& entry : fs::directory_iterator(scenarios))
                if (entry.path().extension() == ".zcs")
                    fs::copy_file(entry.path(), dir / entry.path().filename(), fs::copy_options::overwrite_existing);
        return 0;
    }
    if (argc > 1) {
        for (int i = 1; i < argc; ++i) {
            std::ifstream in(argv[i], std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            Check(bytes.str());
        }
        return 0;
    }
    for (const char* example : Examples) Check(example);
    for (std::string_view awkward : Awkward) Check(awkward);
    // Embedded NUL bytes and a long line.
    Check(std::string_view("wait 1\n\0tap 1,1\n", 16));
    Check(std::string(100000, 'x'));
    Check("tap " + std::string(5000, '@'));
    std::puts("script fuzz replay: all inputs gave a script or one clear error");
    return 0;
}

}  // namespace

#ifdef ZC_FUZZ_REPLAY
int main(int argc, char** argv) { return Replay(argc, argv); }
#else
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Check(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
#endif
