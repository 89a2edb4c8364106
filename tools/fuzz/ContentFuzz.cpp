// Fuzz target for the content loader: any bytes in place of one content file
// give a loaded library or a list of clear faults, never a crash. Checked on
// every input:
// - a failed load has faults, each naming a file of the content ("<file>:...");
// - a clean load has none, and every scene of its build list builds and runs a
//   frame without logging an error;
// - loading the same files again gives the same faults.
//
// The files come from one of two folders: the small fixture of the loader's
// tests, read with the fixture's types, or the content the game ships, read with
// the game's types (its sounds and pictures stand in as silence and grey). The
// input's first byte picks the folder (even: the fixture, odd: the shipped
// content), the next two the file in it (little-endian, modulo the folder's file
// count, in file name order), and the rest is that file's new content. Built as a libFuzzer target when ZC_FUZZ is on (clang).
// With ZC_FUZZ_REPLAY it gets its own main: `content_fuzz_replay FILE...` runs
// those inputs; with no arguments it runs every fixture file as it is, cut short
// and with damaged bytes, the shipped content as it is and with a few of its
// files damaged, plus a few hostile inputs; `content_fuzz_replay --write-seed
// DIR` writes every file of both folders as a seed corpus.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/RegisterGame.h"
#include "platform/animation/AnimationModule.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/RecordingBackend.h"
#include "platform/content/ContentLibrary.h"
#include "platform/content/TypeRegistry.h"
#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Runtime.h"
#include "platform/ui/UiModule.h"
#include "tests/platform/content/FixtureTypes.h"

namespace {

void Fail(const std::string& what) {
    std::fprintf(stderr, "content fuzz: %s\n", what.c_str());
    std::abort();
}

// One folder the inputs change a file of, and how its content is read and run.
struct Folder {
    Platform::Content::ContentFiles files;
    std::vector<std::string> names;  // the files' paths, in order
    std::unique_ptr<Platform::Content::TypeRegistry> registry;
    void (*addModules)(Platform::Runtime&) = nullptr;
};

Folder Read(const char* root, void (*registerTypes)(Platform::Content::TypeRegistry&),
            void (*addModules)(Platform::Runtime&)) {
    Folder folder;
    folder.files = Platform::Content::ContentFiles::FromDirectory(root);
    if (!folder.files.ReadFaults().empty() || folder.files.Files().empty())
        Fail(std::string("cannot read the content folder ") + root);
    for (const auto& [path, bytes] : folder.files.Files()) folder.names.push_back(path);
    folder.registry = std::make_unique<Platform::Content::TypeRegistry>();
    registerTypes(*folder.registry);
    folder.addModules = addModules;
    return folder;
}

// The modules the game's scenes play on, without a window and without writing
// anything outside the process.
void AddGameModules(Platform::Runtime& runtime) {
    runtime.AddModule<Platform::UiModule>();
    runtime.AddModule<Platform::PhysicsWorld>();
    runtime.AddModule<Platform::AnimationModule>();
    runtime.AddModule<Platform::AudioModule>(std::make_unique<Platform::RecordingBackend>());
}

const Folder& FixtureFolder() {
    static const Folder folder =
        Read(ZC_CONTENT_FIXTURES "/good", Fixture::RegisterFixtureTypes, [](Platform::Runtime&) {});
    return folder;
}

const Folder& ShippedFolder() {
    static const Folder folder = Read(ZC_SHIPPED_CONTENT, App::RegisterGameTypes, AddGameModules);
    return folder;
}

// The folder byte and the two bytes of the file's index.
constexpr std::size_t HeaderSize = 3;

bool NamesAFile(const std::string& message, const Platform::Content::ContentFiles& files) {
    for (const auto& [path, bytes] : files.Files())
        if (message.size() > path.size() && message.compare(0, path.size(), path) == 0 && message[path.size()] == ':')
            return true;
    return message.starts_with("build.json:");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < HeaderSize) return 0;
    const Folder& folder = data[0] % 2 == 0 ? FixtureFolder() : ShippedFolder();
    const std::size_t file = (static_cast<std::size_t>(data[1]) | static_cast<std::size_t>(data[2]) << 8u);
    Platform::Content::ContentFiles files = folder.files;
    files.Set(folder.names[file % folder.names.size()],
              std::string(reinterpret_cast<const char*>(data) + HeaderSize, size - HeaderSize));

    std::vector<std::string> faults;
    {
        Platform::Runtime runtime;
        folder.addModules(runtime);
        Platform::Content::ContentLibrary library(*folder.registry);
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
                if (Platform::Log::ErrorCount() != errors)
                    Fail("scene " + std::to_string(entry.index) + " of a clean load logged errors");
            }
        }
    }
    Platform::Runtime runtime;
    Platform::Content::ContentLibrary again(*folder.registry);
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

enum class Source { Fixture = 0, Shipped = 1 };

const Folder& FolderOf(Source source) { return source == Source::Fixture ? FixtureFolder() : ShippedFolder(); }

std::string Input(Source source, std::size_t file, const std::string& bytes) {
    std::string input;
    input.push_back(static_cast<char>(source));
    input.push_back(static_cast<char>(file & 0xffu));
    input.push_back(static_cast<char>(file >> 8u));
    return input + bytes;
}

std::size_t IndexOf(Source source, const std::string& name) {
    const std::vector<std::string>& names = FolderOf(source).names;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return i;
    Fail("the content has no " + name);
    return 0;
}

int runs = 0;

void Run(Source source, std::size_t file, const std::string& bytes) {
    const std::string input = Input(source, file, bytes);
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    ++runs;
}

// The file as it is, cut short at `cuts` places and damaged at `flips`.
void RunDamaged(Source source, std::size_t file, std::size_t cuts, std::size_t flips) {
    const std::string& original = *FolderOf(source).files.Find(FolderOf(source).names[file]);
    Run(source, file, original);
    for (std::size_t length = 0; length < original.size(); length += 1 + original.size() / cuts)
        Run(source, file, original.substr(0, length));
    for (std::size_t at = 0; at < original.size(); at += 1 + original.size() / flips) {
        std::string damaged = original;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x5A);
        Run(source, file, damaged);
    }
}

}  // namespace

int main(int argc, char** argv) {
    Platform::Log::SetConsoleLevel(Platform::LogLevel::Error);
    if (argc == 3 && std::string(argv[1]) == "--write-seed") {
        std::filesystem::create_directories(argv[2]);
        for (Source source : {Source::Fixture, Source::Shipped}) {
            const Folder& folder = FolderOf(source);
            for (std::size_t i = 0; i < folder.names.size(); ++i) {
                const std::string name = (source == Source::Fixture ? "fixture-" : "shipped-") + std::to_string(i);
                std::ofstream out(std::filesystem::path(argv[2]) / name, std::ios::binary);
                out << Input(source, i, *folder.files.Find(folder.names[i]));
            }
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

    for (std::size_t i = 0; i < FixtureFolder().names.size(); ++i) RunDamaged(Source::Fixture, i, 7, 11);
    // The shipped content loads far slower than the fixture (a second or so per
    // input under the sanitizers): the whole of it as it is, and the build list,
    // a scene and a patient each emptied and damaged once. The fuzzer proper
    // takes every shipped file as a seed.
    for (const char* name : {"build.json", "scenes/boot.json", "templates/patients/zombie1.json"})
        RunDamaged(Source::Shipped, IndexOf(Source::Shipped, name), 1, 1);

    // Hostile inputs into the fixture's first template: deep nesting of values
    // and of objects, huge numbers, odd bytes.
    const std::size_t patient = IndexOf(Source::Fixture, "templates/patient.json");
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
          std::string(R"({"variantOf": "patient_blue"})"), std::string("\xff\xfe\x00\x01", 4), std::string("null")})
        Run(Source::Fixture, patient, hostile);
    std::printf("content fuzz: %d built-in inputs ok\n", runs);
    return 0;
}

#endif
