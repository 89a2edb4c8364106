// A whole first day of the shipped game, played by the built-in player with the
// tutorial on (a fresh save): the three operations and the office. Every frame's
// heap allocations are counted. Only these frames may allocate:
//  - a scene's start: the frame that loads it and its first two frames (what the
//    scene made wakes and starts, and what that made starts in turn: the
//    analytics manager an operation's first report makes);
//  - a frame that makes a scene object or component (a staple set by the
//    stapler, the joint a new hand is fastened with): the object is new;
//  - the Excuses below, once a visit each.
// Everything else allocates nothing, also when a hint, a routine, a sound, a
// pulse or a marker starts. An offending frame is reported with its scene, its
// frame number in the scene and the backtraces of its first allocations;
// ZC_ALLOC_TRACES=N shows N such frames.
//
// The harness itself runs between frames; only the frames are counted.

#include <cxxabi.h>
#include <execinfo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/EngineModules.h"
#include "app/RegisterGame.h"
#include "app/harness/AutoPlayer.h"
#include "app/harness/ContentFieldReflection.h"
#include "app/harness/Session.h"
#include "app/harness/ShellSnapshotSections.h"
#include "app/harness/SnapshotSections.h"
#include "platform/audio/RecordingBackend.h"
#include "platform/random/Random.h"
#include "platform/scene/Object.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Scene.h"
#include "platform/store/DataFolder.h"
#include "platform/store/PersistentStore.h"
#include "platform/store/Prefs.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestDirectory.h"

namespace AppTest {
namespace {

// Frames of a scene's start that may allocate: the frame that loads it (its last
// one is the old scene's) and this many of the new scene's first frames.
constexpr int StartFrames = 2;

// An allocation, as return addresses.
struct Trace {
    std::array<void*, 32> frames{};
    int depth = 0;
    unsigned long size = 0;
};
// The first few allocations of a frame, taken while armed.
struct Traces {
    std::array<Trace, 4> taken{};
    std::size_t count = 0;
};
Traces* armed = nullptr;

void TakeTrace(unsigned long size) {
    Traces* traces = armed;
    if (traces == nullptr || traces->count == traces->taken.size()) return;
    Trace& trace = traces->taken[traces->count++];
    trace.size = size;
    trace.depth = backtrace(trace.frames.data(), static_cast<int>(trace.frames.size()));
}

// The trace's frames as names, from the allocating call up to the frame loop.
std::vector<std::string> Symbols(const Trace& trace) {
    std::vector<std::string> names;
    char** symbols = backtrace_symbols(trace.frames.data(), trace.depth);
    for (int i = 0; symbols && i < trace.depth; ++i) {
        std::string line = symbols[i];
        // "binary(mangled+0x12) [0x...]": the name demangled where there is one.
        const auto open = line.find('('), plus = line.find('+', open);
        if (open != std::string::npos && plus != std::string::npos && plus > open + 1) {
            int status = 0;
            const std::string mangled = line.substr(open + 1, plus - open - 1);
            if (char* name = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status)) {
                line = name;
                std::free(name);
            }
        }
        // The hook, the counter and operator new are not news.
        if (names.empty() && (line.find("TakeTrace") != std::string::npos ||
                              line.find("operator new") != std::string::npos || line.find("(+0x") != std::string::npos))
            continue;
        names.push_back(line.substr(0, 160));
        if (line.find("Runtime::Frame") != std::string::npos) break;
    }
    std::free(symbols);
    return names;
}

std::string Describe(const Traces& traces) {
    std::string text;
    for (std::size_t i = 0; i < traces.count; ++i) {
        text += "  allocation " + std::to_string(i + 1) + ", " + std::to_string(traces.taken[i].size) + " bytes:\n";
        for (const std::string& name : Symbols(traces.taken[i])) text += "    " + name + "\n";
    }
    return text;
}

// Steady frames that may allocate all the same, each once a visit at most: what
// the game's rules start there is new and made only then.
struct Excuse {
    const char* scene;
    const char* site;  // a function in the first allocation's trace
    const char* why;
};
constexpr Excuse Excuses[] = {
    {"Limb", "UiEvent::AddListener", "the finish screen, first shown, wires its next button (one listener)"},
};

bool Excused(const std::string& scene, const Traces& traces) {
    if (traces.count == 0) return false;
    // Anywhere in the trace: a build without inlining shows the library's frames first.
    const std::vector<std::string> names = Symbols(traces.taken[0]);
    for (const Excuse& excuse : Excuses)
        for (const std::string& name : names)
            if (scene == excuse.scene && name.find(excuse.site) != std::string::npos) return true;
    return false;
}

struct Offence {
    std::string scene;
    int frame = 0;  // in the scene, from 1
    long allocations = 0;
    Traces traces;
};

class SteadyDay : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = TestSupport::FreshTestDirectory("zc-steady-day");
        Platform::SetDataFolderOverride(_dir.string());
        Platform::Prefs::Use(&_store);
        Platform::Random::Seed(1);
        runtime = std::make_unique<Platform::Runtime>();
        runtime->input().SetScreenSize(540, 960);
        Platform::RecordingOptions recording;
        recording.KeepSeconds = 0.0;
        App::AddEngineModules(*runtime, std::make_unique<Platform::RecordingBackend>(recording));
        std::vector<std::string> faults;
        App::AppOptions options;
        options.ContentDir = ZC_CONTENT_DIR;
        content = App::RegisterGame(*runtime, options, faults);
        ASSERT_NE(content, nullptr) << (faults.empty() ? "" : faults.front());
        runtime->Scenes().AddLoadedListener([this](Platform::Scene& scene) {
            _loaded = true;
            _scene = scene.name();
        });
        runtime->Scenes().LoadSceneNow(0);
    }
    void TearDown() override {
        TestSupport::AllocationCounter::SetHook(nullptr);
        armed = nullptr;
        runtime.reset();
        content.reset();
        Platform::Prefs::Use(nullptr);
        Platform::SetDataFolderOverride("");
        std::filesystem::remove_all(_dir);
    }

    std::unique_ptr<Platform::Runtime> runtime;
    std::unique_ptr<Platform::Content::ContentLibrary> content;
    bool _loaded = false;
    std::string _scene;

private:
    std::filesystem::path _dir;
    Platform::PersistentStore _store;  // in memory
};

// What one scene's visit allocated: in its start (the load frame and the first
// frames) and after it.
struct Tally {
    int frames = 0;
    long startAllocations = 0;
    int creatingFrames = 0;  // after the start, frames that made scene objects
    long creatingAllocations = 0;
    int excusedFrames = 0;  // after the start, one of the Excuses
    long excusedAllocations = 0;
    int allocatingFrames = 0;  // after the start, any other
    long allocations = 0;      // after the start
};

TEST_F(SteadyDay, AfterEachSceneStartsNoFrameOfTheFirstDayAllocates) {
    App::Harness::UseShellSnapshotSections();
    const App::Harness::ContentFieldReflection reflection;
    std::ostringstream out;
    App::Harness::SessionOptions settings;
    settings.reflection = &reflection;
    settings.out = &out;
    App::Harness::Session session(*runtime, settings);
    std::string why;
    ASSERT_TRUE(session.Prepare(why)) << why;

    std::vector<std::string> visits;  // scene names in the order visited
    std::map<std::string, Tally> tallies;
    std::vector<Offence> offences;
    std::string scene = _scene;
    int frameInScene = 0;
    long before = 0;
    std::uint64_t objectsBefore = 0;
    Traces traces;
    visits.push_back(scene);
    session.Driver().SetSampleObserver([&](const Platform::PointerSample&) {
        ++frameInScene;
        traces.count = 0;
        armed = frameInScene > StartFrames ? &traces : nullptr;
        _loaded = false;
        objectsBefore = Platform::ObjectRegistry::Instance().Registered();
        before = TestSupport::AllocationCounter::Count();
    });
    session.Driver().SetAfterFrame([&] {
        const long made = TestSupport::AllocationCounter::Count() - before;
        armed = nullptr;
        Tally& tally = tallies[scene];
        ++tally.frames;
        if (_loaded || frameInScene <= StartFrames) {
            tally.startAllocations += made;
        } else if (Platform::ObjectRegistry::Instance().Registered() > objectsBefore) {
            tally.creatingAllocations += made;  // a new scene object or component
            tally.creatingFrames += made > 0;
        } else if (made > 0 && Excused(scene, traces)) {
            tally.excusedAllocations += made;
            ++tally.excusedFrames;
        } else if (made > 0) {
            ++tally.allocatingFrames;
            tally.allocations += made;
            offences.push_back({scene, frameInScene, made, traces});
        }
        if (_loaded) {
            scene = _scene;
            visits.push_back(scene);
            frameInScene = 0;
        }
        return true;
    });
    TestSupport::AllocationCounter::SetHook(&TakeTrace);

    App::Harness::AutoplayOptions play;
    play.days = 1;
    App::Harness::AutoPlayer player(session, play);
    player.AddBuiltInStrategies();
    App::Harness::Json summary;
    const int code = player.Run(summary);
    TestSupport::AllocationCounter::SetHook(nullptr);
    ASSERT_EQ(code, 0) << summary.dump();
    ASSERT_EQ(summary["daysPlayed"], 1) << summary.dump();
    ASSERT_TRUE(summary["standIns"].empty()) << summary.dump();
    // The first day is the tutorial's: its hints ran in every operation.
    EXPECT_EQ(App::Harness::SnapshotSections::Read("roster")["tutorial"], true);

    for (const auto& [name, tally] : tallies)
        std::printf(
            "[ allocs   ] %-12s %5d frames: %6ld allocations in its start, %ld in %d frames making objects, %ld in %d "
            "excused frames, %ld in %d other frames\n",
            name.c_str(), tally.frames, tally.startAllocations, tally.creatingAllocations, tally.creatingFrames,
            tally.excusedAllocations, tally.excusedFrames, tally.allocations, tally.allocatingFrames);
    // Boot, the three operations, the office: each played well past its start.
    ASSERT_GE(visits.size(), 5u);
    for (std::size_t i = 1; i < visits.size(); ++i) EXPECT_GT(tallies[visits[i]].frames, 60) << visits[i];
    for (const auto& [name, tally] : tallies) {
        const auto visited = std::count(visits.begin(), visits.end(), name);
        EXPECT_LE(tally.excusedFrames, visited) << name << ": an excused allocation more than once a visit";
    }

    // Where the offending frames allocated first, most frequent first; then the
    // first offences in full.
    std::map<std::string, int> sites;
    for (const Offence& offence : offences) {
        const auto names = offence.traces.count > 0 ? Symbols(offence.traces.taken[0]) : std::vector<std::string>{};
        // The first frame of the game's or the engine's own, past the library's.
        const auto own = std::find_if(names.begin(), names.end(), [](const std::string& name) {
            return name.find("std::") == std::string::npos || name.find("std::") > 5;
        });
        ++sites[offence.scene + ": " + (own != names.end() ? *own : names.empty() ? "?" : names.front())];
    }
    std::vector<std::pair<int, std::string>> ranked;
    for (const auto& [site, count] : sites) ranked.emplace_back(-count, site);
    std::sort(ranked.begin(), ranked.end());
    std::string report;
    for (const auto& [count, site] : ranked) report += "  " + std::to_string(-count) + " frames, " + site + "\n";
    // ZC_ALLOC_TRACES=N shows N offences in full (default 8).
    const char* shown = std::getenv("ZC_ALLOC_TRACES");
    const std::size_t shownCount = shown ? std::strtoul(shown, nullptr, 10) : 8;
    for (std::size_t i = 0; i < offences.size() && i < shownCount; ++i) {
        const Offence& offence = offences[i];
        report += offence.scene + ", frame " + std::to_string(offence.frame) + ": " +
                  std::to_string(offence.allocations) + " allocations\n" + Describe(offence.traces);
    }
    EXPECT_TRUE(offences.empty()) << offences.size() << " frames allocated after their scene's start:\n" << report;
}

}  // namespace
}  // namespace AppTest
