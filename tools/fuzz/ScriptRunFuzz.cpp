// Fuzz target for the script runner: any script that parses runs over a small
// scene (objects that move, a HUD with a button, phase markers) to its end,
// its frame limit or a failure, never a crash or a hang. Checked on every input:
// - the exit code is 0 or 1, and a failure names the script and its line;
// - every snapshot is one JSON line, the last one labelled "end".
//
// Built as a libFuzzer target when ZC_FUZZ is on (clang). With ZC_FUZZ_REPLAY
// it gets its own main: `script_run_fuzz_replay FILE...` runs those inputs;
// with no arguments it runs the test scene's script, the shipped scenarios and
// a few awkward scripts; `script_run_fuzz_replay --write-seed DIR` writes them
// as a seed corpus.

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

#include <nlohmann/json.hpp>

#include "app/harness/ScriptParser.h"
#include "app/harness/ScriptRunner.h"
#include "app/harness/Session.h"
#include "platform/log/Log.h"
#include "tests/app/harness/HarnessFixture.h"

namespace {

// Frames one input may run: a few seconds of game time keep each input fast.
constexpr std::int64_t FrameLimit = 600;

void Fail(const std::string& what, std::string_view input) {
    std::fprintf(stderr, "script run fuzz: %s\ninput (%zu bytes): %.*s\n", what.c_str(), input.size(),
                 static_cast<int>(input.size() > 400 ? 400 : input.size()), input.data());
    std::abort();
}

void Check(std::string_view input) {
    App::Harness::Script script;
    std::string error;
    if (!App::Harness::ScriptParser::Parse(input, "fuzz.zcs", script, error)) return;  // the parser's own target

    HarnessTest::Game game(1);
    HarnessTest::TestReflection reflection;
    std::ostringstream out;
    App::Harness::SessionOptions options;
    options.reflection = &reflection;
    options.eventsFrom = game.eventsFrom;
    options.frameLimit = FrameLimit;
    options.out = &out;
    App::Harness::Session session(game.runtime, options);
    if (!session.Prepare(error)) Fail("the session did not start: " + error, input);
    const App::Harness::RunOutcome outcome = App::Harness::ScriptRunner(session, script).Run();

    if (outcome.exitCode != 0 && outcome.exitCode != 1) Fail("exit code " + std::to_string(outcome.exitCode), input);
    if (outcome.exitCode == 1 && !outcome.message.starts_with("fuzz.zcs:"))
        Fail("a failure that names no line: " + outcome.message, input);
    if (session.Driver().Frames() > FrameLimit) Fail("ran past the frame limit", input);
    std::istringstream lines(out.str());
    std::string line, last;
    while (std::getline(lines, line)) {
        if (!nlohmann::json::accept(line)) Fail("a snapshot that is not JSON: " + line.substr(0, 200), input);
        last = line;
    }
    if (last.empty() || nlohmann::json::parse(last).value("label", "") != "end") Fail("no end snapshot", input);
}

}  // namespace

#ifdef ZC_FUZZ_REPLAY

namespace {

namespace fs = std::filesystem;

const char* const Examples[] = {
    HarnessTest::PlayScript,
    "tap 540,960\nhold @Mover 0.5\ndrag @Box @:PointsUc.goal 0.3\nuntil marker DoneEvent within 2\n",
    "press @Box\nmove @Mover+0,1,0\nwait 0.2\nrelease\nclick okButton\nexpect interactable okButton\n",
    "until event ok pressed within 1\ndump \"after\"\nexpect objects :MoverUc == 2\nquit\n",
    "tap #okButton\ntap #FreeButton\nexpect active panel\nframes 3\nwait 86400\n",
    "drag @:MoverUc/2 @:PointsUc.goal 0\nhold @:MoverUc/9 1\nexpect scene 0\n",
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return std::move(bytes).str();
}

std::vector<std::string> Seeds() {
    std::vector<std::string> seeds(std::begin(Examples), std::end(Examples));
    for (const auto& entry : fs::directory_iterator(ZC_SCENARIO_DIR))
        if (entry.path().extension() == ".zcs") seeds.push_back(ReadFile(entry.path()));
    return seeds;
}

int Replay(int argc, char** argv) {
    Platform::Log::SetConsoleLevel(Platform::LogLevel::Error);
    if (argc == 3 && std::string_view(argv[1]) == "--write-seed") {
        fs::create_directories(argv[2]);
        int n = 0;
        for (const std::string& seed : Seeds())
            std::ofstream(fs::path(argv[2]) / ("script-" + std::to_string(n++) + ".zcs"), std::ios::binary) << seed;
        return 0;
    }
    if (argc > 1) {
        for (int i = 1; i < argc; ++i) Check(ReadFile(argv[i]));
        std::printf("script run fuzz: %d inputs ok\n", argc - 1);
        return 0;
    }
    int runs = 0;
    for (const std::string& seed : Seeds()) {
        Check(seed);
        ++runs;
    }
    for (const char* awkward : {"press @Nobody\n", "hold @Box 86400\n", "until scene 7 within 86400\n",
                                "drag @Box @Box 86400\n", "click nothing\n", "release\nrelease\nmove 1e30,-1e30\n",
                                "tap 1e38,1e38\ntap -1e38,1e38\nframes 100000000\n", "wait 0\nframes 0\ndump\n"}) {
        Check(awkward);
        ++runs;
    }
    std::printf("script run fuzz: %d built-in inputs ok\n", runs);
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return Replay(argc, argv); }

#else

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (Platform::Log::SetConsoleLevel(Platform::LogLevel::Error), true);
    static_cast<void>(quiet);
    Check(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}

#endif
