#pragma once
// Everything a harness run needs around one runtime: the scene query, target
// resolver, condition evaluator, frame driver and snapshot writer, set up from
// the command line's harness options.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "app/harness/ConditionEvaluator.h"
#include "app/harness/FrameDriver.h"
#include "app/harness/SceneQuery.h"
#include "app/harness/SnapshotWriter.h"
#include "app/harness/TargetResolver.h"

namespace Platform {
class Runtime;
}

namespace App::Harness {

class FieldReflection;

struct SessionOptions {
    float dt = 1.0f / 60.0f;          // frame time of every frame (s)
    std::int64_t frameLimit = 0;      // stop after this many frames; 0: no limit
    std::filesystem::path stateOut;   // snapshots are appended here; empty: `out`
    std::vector<std::string> tracks;  // --track values: `@` targets without the `@`
    const FieldReflection* reflection = nullptr;
    std::uint64_t eventsFrom = 0;      // the first snapshot's events start here
    std::ostream* out = nullptr;       // snapshots without stateOut; null: standard output
    std::function<bool()> afterFrame;  // see FrameDriver::SetAfterFrame; empty: none (headless)
};

class Session {
public:
    Session(Platform::Runtime& runtime, const SessionOptions& options);

    // Parses the tracks and opens the snapshot output. On a fault returns false with
    // `why` ("--track: ..."), which the caller reports with exit code 2.
    bool Prepare(std::string& why);

    SceneQuery& Query() { return _query; }
    TargetResolver& Resolver() { return _resolver; }
    ConditionEvaluator& Conditions() { return _conditions; }
    FrameDriver& Driver() { return _driver; }
    SnapshotWriter& Snapshots() { return _snapshots; }
    const SessionOptions& Options() const { return _options; }

private:
    SessionOptions _options;
    SceneQuery _query;
    TargetResolver _resolver;
    FrameDriver _driver;
    ConditionEvaluator _conditions;
    SnapshotWriter _snapshots;
};

}  // namespace App::Harness
