// Fuzz target for the store: any bytes as store.db give a working store or
// one clear error, never a crash. Checked on every input:
// - a value set is read back, and read back again after reopening when the
//   store is on disk;
// - a file the store refused and moved aside still holds the input bytes;
// - a store that falls back to memory, or moves a file aside, logs an error.
//
// Built as a libFuzzer target when ZC_FUZZ is on (clang). With ZC_FUZZ_REPLAY
// it gets its own main instead: `store_fuzz_replay FILE...` runs those inputs,
// with no arguments it runs a built-in set of damaged stores, and
// `store_fuzz_replay --write-seed DIR` writes a valid store as a seed corpus.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/store/PersistentStore.h"

namespace fs = std::filesystem;

namespace {

void Fail(const char* what) {
    std::fprintf(stderr, "store fuzz: %s\n", what);
    std::abort();
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return std::move(bytes).str();
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) Fail("cannot write the input file");
}

const fs::path& Folder() {
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "zc-store-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) Fail("cannot make a temporary folder");
        return fs::path(pattern);
    }();
    // Registered once the path exists, so it runs before the path is destroyed.
    static const bool cleanup = (std::atexit([] {
                                     std::error_code ec;
                                     fs::remove_all(Folder(), ec);
                                 }),
                                 true);
    static_cast<void>(cleanup);
    return folder;
}

int& ErrorsSeen() {
    static int errors = 0;
    static const int sink = Platform::Log::AddSink([](Platform::LogLevel level, std::string_view) {
        if (level == Platform::LogLevel::Error) ++errors;
    });
    static_cast<void>(sink);
    return errors;
}

std::vector<fs::path> MovedAside(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("store.db.broken-", 0) != 0) continue;
        if (name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal")) continue;
        found.push_back(entry.path());
    }
    return found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& folder = Folder();
    for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
    const std::string input(reinterpret_cast<const char*>(data), size);
    WriteFile(folder / Platform::PersistentStore::FileName, input);

    int& errors = ErrorsSeen();
    errors = 0;
    constexpr int Written = 271828;
    bool persistent = false;
    {
        Platform::PersistentStore store(folder);
        persistent = store.Persistent();
        const int before = store.GetInt("Money");
        if (!store.HasKey("Money") && before != 0) Fail("a missing key did not read 0");
        store.SetInt("Money", Written);
        store.SetInt("it's \"quoted\"; --", before);
        if (store.GetInt("Money") != Written) Fail("a value set was not read back");
        store.DeleteKey("RoomIndex");
        if (store.HasKey("RoomIndex")) Fail("a deleted key is still there");
    }
    if (!persistent && errors == 0) Fail("fell back to memory without an error");

    const std::vector<fs::path> moved = MovedAside(folder);
    if (moved.size() > 1) Fail("moved aside more than once");
    if (!moved.empty()) {
        if (errors == 0) Fail("moved a file aside without an error");
        if (ReadFile(moved[0]) != input) Fail("the file moved aside lost its bytes");
    }

    if (persistent) {
        Platform::PersistentStore reopened(folder);
        if (!reopened.Persistent()) Fail("the store written a moment ago does not open");
        if (reopened.GetInt("Money") != Written) Fail("a value set was lost on reopening");
    }
    return 0;
}

#ifdef ZC_FUZZ_REPLAY

namespace {

std::string ValidStore() {
    const fs::path folder = Folder() / "seed";
    {
        Platform::PersistentStore store(folder);
        store.SetInt("Money", 500);
        store.SetInt("StartedMoney", 1);
        store.SetInt("FurnitureIndex", 2);
        store.SetInt("DecorIndex", 1);
        store.SetInt("RoomIndex", 3);
    }
    std::string bytes = ReadFile(folder / Platform::PersistentStore::FileName);
    fs::remove_all(folder);
    return bytes;
}

void Run(const std::string& bytes) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
    Platform::Log::SetConsoleLevel(Platform::LogLevel::Error);
    if (argc == 3 && std::string(argv[1]) == "--write-seed") {
        fs::create_directories(argv[2]);
        WriteFile(fs::path(argv[2]) / "valid-store.db", ValidStore());
        return 0;
    }
    if (argc > 1) {
        for (int i = 1; i < argc; ++i) Run(ReadFile(argv[i]));
        std::printf("store fuzz: %d inputs ok\n", argc - 1);
        return 0;
    }

    // No inputs: a valid store, then that store damaged in turn at spread-out
    // offsets (header fields included), truncated, and a few plain oddities.
    const std::string valid = ValidStore();
    int runs = 0;
    Run(valid);
    ++runs;
    for (std::size_t at = 0; at < valid.size(); at += at < 100 ? 1 : 97) {
        std::string damaged = valid;
        damaged[at] = static_cast<char>(damaged[at] ^ 0xA5);
        Run(damaged);
        ++runs;
    }
    for (std::size_t length : {std::size_t{1}, std::size_t{16}, std::size_t{99}, std::size_t{100}, std::size_t{512},
                               std::size_t{4095}, std::size_t{4096}, valid.size() - 1}) {
        Run(valid.substr(0, length));
        ++runs;
    }
    for (const std::string& odd : {std::string(), std::string(4096, '\0'), std::string(8192, '\xff'),
                                   std::string("SQLite format 3\0", 16) + std::string(200, '\x01')}) {
        Run(odd);
        ++runs;
    }
    std::printf("store fuzz: %d built-in inputs ok\n", runs);
    return 0;
}

#endif
