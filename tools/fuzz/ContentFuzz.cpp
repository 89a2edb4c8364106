// Fuzz target for the content loader: any bytes in place of one content file
// give a loaded library or a list of clear faults, never a crash. Checked on
// every input:
// - a failed load has faults, each naming a file of the content ("<file>:...");
// - a clean load has none, and every scene of its build list builds and runs a frame;
// - loading the same files again gives the same faults.
//
// The input's first byte picks which file of the good fixture it replaces (in
// file name order); the rest is that file's new content. Built as a libFuzzer
// target when ZC_FUZZ is on (clang). With ZC_FUZZ_REPLAY it gets its own main:
// `content_fuzz_replay FILE...` runs those inputs; with no arguments it runs
// every fixture file as it is, cut short and with damaged bytes, plus a few
// hostile inputs; `content_fuzz_replay --write-seed DIR` writes the fixture
// files as a seed corpus.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/content/ContentLibrary.h"
#include "platform/content/TypeRegistry.h"
#include "platform/log/Log.h"
#include "platform/scene/Runtime.h"
#include "tests/platform/content/FixtureTypes.h"

namespace {

void Fail(const std::string& what) {
    std::fprintf(stderr, "content fuzz: %s\n", what.c_str());
    std::abort();
}

const Platform::Content::ContentFiles& FixtureFiles() {
    static const Platform::Content::ContentFiles files = [] {
        auto read = Platform::Content::ContentFiles::FromDirectory(std::filesystem::path(ZC_CONTENT_FIXTURES) / "good");
        if (!read.ReadFaults().empty() || read.Files().empty()) Fail("cannot read the fixture folder");
        return read;
    }();
    return files;
}

std::vector<std::string> FixtureNames() {
    std::vector<std::string> names;
    for (const auto& [path, bytes] : FixtureFiles().Files()) names.push_back(path);
    return names;
}

const Platform::Content::TypeRegistry& Registry() {
    static Platform::Content::TypeRegistry registry;
    static const bool registered = (Fixture::RegisterFixtureTypes(registry), true);
    static_cast<void>(registered);
    return registry;
}

bool NamesAFile(const std::string& message, const Platform::Content::ContentFiles& files) {
    for (const auto& [path, bytes] : files.Files())
        if (message.size() > path.size() && message.compare(0, path.size(), path) == 0 && message[path.size()] == ':')
            return true;
    return message.starts_with("build.json:");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const std::vector<std::string> names = FixtureNames();
    Platform::Content::ContentFiles files = FixtureFiles();
    files.Set(names[data[0] % names.size()], std::string(reinterpret_cast<const char*>(data) + 1, size - 1));

    Platform::Runtime runtime;
    std::vector<std::string> faults;
    {
        Platform::Content::ContentLibrary library(Registry());
        const bool loaded = library.Load(files);
        faults = library.Faults();
        if (loaded != faults.empty()) Fail("the load's result and its faults disagree");
        for (const std::string& message : faults)
            if (!NamesAFile(message, files)) Fail("a fault names no content file: " + message);
        if (loaded) {
            library.RegisterScenes(runtime.Scenes());
            for (const Platform::Content::BuildEntry& entry : library.BuildList()) {
                const int errors = Platform::Log::ErrorCount();
                runtime.Scenes().LoadSceneNow(entry.index);
                runtime.Frame(1.0f / 60.0f);
                if (Platform::Log::ErrorCount() != errors) Fail("a scene of a clean load logged errors");
            }
        }
    }
    Platform::Content::ContentLibrary again(Registry());
    again.Load(files);
    if (again.Faults() != faults) Fail("a second load of the same files found other faults");
    return 0;
}

#ifdef ZC_FUZZ_REPLAY

namespace {

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return std::move(bytes).str();
}

void Run(char selector, const std::string& bytes) {
    std::string input(1, selector);
    input += bytes;
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

}  // namespace

int main(int argc, char** argv) {
    Platform::Log::SetConsoleLevel(Platform::LogLevel::Error);
    const std::vector<std::string> names = FixtureNames();
    if (argc == 3 && std::string(argv[1]) == "--write-seed") {
        std::filesystem::create_directories(argv[2]);
        for (std::size_t i = 0; i < names.size(); ++i) {
            std::ofstream out(std::filesystem::path(argv[2]) / ("seed-" + std::to_string(i)), std::ios::binary);
            out << static_cast<char>(i) << *FixtureFiles().Find(names[i]);
        }
        return 0;
    }
    if (argc > 1) {
        for (int i = 1; i < argc; ++i) {
            const std::string bytes = ReadFile(argv[i]);
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        }
        std::printf("content fuzz: %d inputs ok\n", argc - 1);
        return 0;
    }

    int runs = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const char selector = static_cast<char>(i);
        const std::string& original = *FixtureFiles().Find(names[i]);
        Run(selector, original);
        ++runs;
        for (std::size_t length = 0; length < original.size(); length += 1 + original.size() / 7) {
            Run(selector, original.substr(0, length));
            ++runs;
        }
        for (std::size_t at = 0; at < original.size(); at += 1 + original.size() / 11) {
            std::string damaged = original;
            damaged[at] = static_cast<char>(damaged[at] ^ 0x5A);
            Run(selector, damaged);
            ++runs;
        }
    }
    // Hostile inputs into the first template: deep nesting of values and of
    // objects, huge numbers, odd bytes.
    std::size_t patient = 0;
    while (patient < names.size() && names[patient] != "templates/patient.json") ++patient;
    if (patient == names.size()) Fail("the fixture has no templates/patient.json");
    const char selector = static_cast<char>(patient);
    std::string deepObjects;
    for (int i = 0; i < 200; ++i) deepObjects += R"({"name": "a", "children": [)";
    deepObjects += R"({"name": "a"})";
    for (int i = 0; i < 200; ++i) deepObjects += "]}";
    for (const std::string& hostile :
         {std::string(100000, '['), std::string(50000, '[') + std::string(50000, ']'), deepObjects,
          std::string(R"({"name": "P", "position": [1e400, -1e400, 1e39], "scale": 1e308})"),
          std::string(
              R"({"name": "P", "behaviours": [{"type": "Fixture.HeadUc", "speed": 1, "count": 99999999999999999999,
              "tunes": [{"tune": "beep"}], "jaw": {"ref": "P/", "component": "Transform"}}]})"),
          std::string(R"({"variantOf": "patient_blue"})"), std::string("\xff\xfe\x00\x01", 4), std::string("null")}) {
        Run(selector, hostile);
        ++runs;
    }
    std::printf("content fuzz: %d built-in inputs ok\n", runs);
    return 0;
}

#endif
