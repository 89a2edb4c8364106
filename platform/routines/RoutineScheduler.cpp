#include "platform/routines/RoutineScheduler.h"

#include <algorithm>
#include <string>

#include "platform/log/Log.h"
#include "platform/routines/RoutineFramePool.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/time/Time.h"

namespace Platform {

RoutineScheduler::RoutineScheduler() {
    // Entries for the routines a scene runs at once, and the frame pool, made now:
    // a routine started in a steady frame does not allocate.
    _entries.reserve(64);
    _spare.reserve(64);
    for (int i = 0; i < 32; ++i) _spare.push_back(std::make_unique<Entry>());
    RoutineFramePool::Reserve();
}

void RoutineScheduler::Start(ObjectId owner, std::string_view ownerType, std::string_view name, Routine routine) {
    if (!routine.IsValid()) return;
    std::unique_ptr<Entry> entry;
    if (_spare.empty()) {
        entry = std::make_unique<Entry>();
    } else {
        entry = std::move(_spare.back());
        _spare.pop_back();
        entry->Dead = entry->Running = false;
    }
    entry->Owner = owner;
    entry->OwnerType.assign(ownerType);
    entry->Name.assign(name);
    entry->Body = std::move(routine);
    entry->StartFrame = _frame;
    Entry& ref = *entry;
    _entries.push_back(std::move(entry));
    ++_depth;
    ResumeEntry(ref);
    --_depth;
    if (_depth == 0) Compact();
}

void RoutineScheduler::Stop(ObjectId owner, std::string_view name) {
    for (auto& e : _entries)
        if (e->Owner == owner && e->Name == name) e->Dead = true;
    if (_depth == 0) Compact();
}

void RoutineScheduler::StopAll(ObjectId owner) {
    for (auto& e : _entries)
        if (e->Owner == owner) e->Dead = true;
    if (_depth == 0) Compact();
}

bool RoutineScheduler::IsRunning(ObjectId owner, std::string_view name) const {
    return std::any_of(_entries.begin(), _entries.end(),
                       [&](const auto& e) { return !e->Dead && e->Owner == owner && e->Name == name; });
}

std::size_t RoutineScheduler::Count() const {
    return static_cast<std::size_t>(
        std::count_if(_entries.begin(), _entries.end(), [](const auto& e) { return !e->Dead; }));
}

void RoutineScheduler::Step(float scaledDeltaTime, std::int64_t frame) {
    _frame = frame;
    ++_depth;
    // Routines started during this step are appended and wait for the next frame.
    const std::size_t count = _entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& e = *_entries[i];
        if (e.Dead) continue;
        if (e.StartFrame == frame) continue;  // started this frame: its first wait begins now
        if (!ObjectRegistry::Instance().Resolve(e.Owner)) {
            e.Dead = true;
            continue;
        }
        Routine::promise_type& root = e.Body.Promise();
        if (root.WaitSeconds > 0.0) {
            root.WaitSeconds -= static_cast<double>(scaledDeltaTime);
            if (root.WaitSeconds > Time::WaitTolerance) continue;
            root.WaitSeconds = 0.0;
        }
        ResumeEntry(e);
    }
    --_depth;
    Compact();
}

void RoutineScheduler::ResumeEntry(Entry& e) {
    e.Running = true;
    bool alive = e.Body.Resume();
    e.Running = false;
    if (auto error = e.Body.Promise().Exception) {
        e.Body.Promise().Exception = nullptr;
        std::string owner = e.OwnerType;
        if (owner.empty())
            if (const auto* component = dynamic_cast<const Component*>(ObjectRegistry::Instance().Resolve(e.Owner)))
                owner = component->TypeName();
        std::string message = "routine " + owner + "." + e.Name + " failed: ";
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& ex) {
            message += ex.what();
        } catch (...) {
            message += "unknown exception";
        }
        Log::Error(message);
        alive = false;
    }
    if (!alive) e.Dead = true;
}

void RoutineScheduler::Compact() {
    // Never destroy a frame that is still executing (a routine that stopped itself).
    // Ended entries go to the spares first and their frames are destroyed after:
    // a frame's destruction may stop routines and so come back here.
    const std::size_t spareBefore = _spare.size();
    auto kept = _entries.begin();
    for (auto& e : _entries) {
        if (e->Dead && !e->Running) {
            _spare.push_back(std::move(e));
        } else {
            *kept++ = std::move(e);
        }
    }
    _entries.erase(kept, _entries.end());
    for (std::size_t i = spareBefore; i < _spare.size(); ++i) _spare[i]->Body = Routine();
}

}  // namespace Platform
