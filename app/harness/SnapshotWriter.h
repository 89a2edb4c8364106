#pragma once
// Snapshots: one JSON line each, describing the game as a script or a test sees
// it. Keys, in this order: frame, [label], time, timeScale, scene, sceneName,
// markers, money, prefs, level, roster, hud, camera, tracked, events,
// [failure]. A HUD widget carries active, shown (active with its graphic
// enabled: what the player sees), interactable, text, fill and sprite. "events" holds what the event log recorded since the previous
// snapshot; the first one starts where the writer was told to.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "app/harness/SnapshotSections.h"
#include "app/harness/Target.h"

namespace App::Harness {

// The game's saved keys, as snapshots and recordings show them.
inline constexpr std::string_view GamePrefKeys[] = {"Money", "StartedMoney", "FurnitureIndex", "DecorIndex",
                                                    "RoomIndex"};

class FrameDriver;
class SceneQuery;
class TargetResolver;

struct TrackedTarget {
    std::string key;  // as given to --track
    Target target;
};

class SnapshotWriter {
public:
    // The first snapshot's events begin at sequence `eventsFrom` of the event log.
    SnapshotWriter(const SceneQuery& query, const TargetResolver& resolver, std::uint64_t eventsFrom);

    // A run's snapshots replace the file at `path` as a whole when the run ends:
    // they go to `path` + PartialSuffix first, which Finish() (or the destructor)
    // renames over `path`. A run that is killed leaves the last complete file as
    // it was, next to its partial one.
    static constexpr std::string_view PartialSuffix = ".partial";

    SnapshotWriter(const SnapshotWriter&) = delete;
    SnapshotWriter& operator=(const SnapshotWriter&) = delete;
    ~SnapshotWriter();

    void SetTracks(std::vector<TrackedTarget> tracks) { _tracks = std::move(tracks); }
    // Starts the run's snapshots for `path`; an empty path writes to `fallback`
    // (standard output in the app) as they come.
    bool Open(const std::filesystem::path& path, std::ostream& fallback, std::string& why);
    // Ends the file: it now holds this run's snapshots only. Later writes go
    // nowhere. True when there was no file or it was put in place.
    bool Finish(std::string& why);

    // The game now. Advances the events cursor.
    Json Take(std::string_view label = {}, std::string_view failure = {});
    void Write(const Json& snapshot);
    void Dump(std::string_view label = {}, std::string_view failure = {}) { Write(Take(label, failure)); }
    // Why a snapshot did not reach its output ("" while every write did): the run
    // reports it and exits 1, since its snapshots are incomplete.
    const std::string& WriteError() const { return _writeError; }

    static Json Vector(float x, float y, float z);

private:
    Json Hud() const;
    Json Tracked() const;

    const SceneQuery* _query;
    const TargetResolver* _resolver;
    std::uint64_t _eventsFrom;
    std::vector<TrackedTarget> _tracks;
    std::ofstream _file;
    std::filesystem::path _path;     // the file the run replaces; empty: no file
    std::filesystem::path _partial;  // where its snapshots go until Finish
    std::ostream* _out = nullptr;
    std::string _writeError;
};

// A float as the shortest decimal that reads back as the same float (0.1f -> 0.1).
double Readable(float value);

}  // namespace App::Harness
