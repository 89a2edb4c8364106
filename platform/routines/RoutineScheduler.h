#pragma once
// Runs the routines started on behaviours, once per frame after Update.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/routines/Routine.h"
#include "platform/scene/ObjectId.h"

namespace Platform {

class RoutineScheduler {
public:
    RoutineScheduler();

    // Runs `routine` now until its first wait; it belongs to the object `owner`.
    // `ownerType` names the owner in error messages; empty: the owner's own type
    // name, looked up only when a message needs it.
    void Start(ObjectId owner, std::string_view ownerType, std::string_view name, Routine routine);
    void Stop(ObjectId owner, std::string_view name);  // every routine of that name
    void StopAll(ObjectId owner);
    bool IsRunning(ObjectId owner, std::string_view name) const;
    std::size_t Count() const;

    // The frame's routine step: `scaledDeltaTime` counts against the waits.
    void Step(float scaledDeltaTime, std::int64_t frame);
    // The frame that is running: routines started in it first resume in the next one.
    void SetFrame(std::int64_t frame) { _frame = frame; }
    void Clear() { _entries.clear(); }

private:
    struct Entry {
        ObjectId Owner;
        std::string OwnerType;
        std::string Name;
        Routine Body;
        std::int64_t StartFrame = 0;
        bool Dead = false;
        bool Running = false;
    };
    // Runs one resume of `entry`, catching what it throws.
    void ResumeEntry(Entry& entry);
    void Compact();

    std::vector<std::unique_ptr<Entry>> _entries;
    // Entries of ended routines, kept with their names' storage for the next starts.
    std::vector<std::unique_ptr<Entry>> _spare;
    std::int64_t _frame = 0;
    int _depth = 0;  // nesting of Step/Start, so that entries are only erased at the top
};

}  // namespace Platform
