/*
 * Calls a list of handlers in order while letting them change that list from inside a call.
 * Removal only empties an entry's Call while invokeDepth is above zero, and the outermost Invoke
 * drops the empty entries at its end. Ids come from a counter that no method here resets, so a
 * removed handler's id is not handed to a later one.
 */
#include "shell/Extension/Notification.h"

#include <algorithm>
#include <exception>

#include "platform/log/Log.h"

namespace Extension {

int Notification::AddListener(Handler handler) {
    const int id = _handlers->nextId++;
    _handlers->entries.push_back({id, std::make_shared<Handler>(std::move(handler))});
    return id;
}

void Notification::RemoveListener(int id) {
    for (Entry& entry : _handlers->entries)
        if (entry.Id == id) entry.Call.reset();
    if (_handlers->invokeDepth == 0) Compact();
}

void Notification::RemoveAllListeners() {
    // While invoking, entries are only cleared: erasing would shift the loop's index.
    for (Entry& entry : _handlers->entries) entry.Call.reset();
    if (_handlers->invokeDepth == 0) _handlers->entries.clear();
}

void Notification::Invoke() {
    ++_handlers->invokeDepth;
    const std::size_t count = _handlers->entries.size();  // handlers added meanwhile wait for the next call
    // Example: of A, B and C, A removes B. Entry 1 is then empty and skipped, and C still runs at
    // index 2.
    for (std::size_t i = 0; i < count && i < _handlers->entries.size(); ++i) {
        // A copy, not a reference into entries: a handler that adds another can make the vector
        // reallocate.
        const std::shared_ptr<Handler> call = _handlers->entries[i].Call;
        if (!call || !*call) continue;
        try {
            (*call)();
        } catch (const std::exception& e) {
            Platform::Log::Error(_name + ": a handler threw: " + e.what());
        } catch (...) {
            Platform::Log::Error(_name + ": a handler threw a non-standard exception");
        }
    }
    // A nested Invoke goes from 2 to 1 and leaves the entries alone, as the outer loop still
    // counts on their positions.
    if (--_handlers->invokeDepth == 0) Compact();
}

std::size_t Notification::ListenerCount() const {
    return static_cast<std::size_t>(std::count_if(_handlers->entries.begin(), _handlers->entries.end(),
                                                  [](const Entry& entry) { return entry.Call != nullptr; }));
}

void Notification::Compact() {
    std::erase_if(_handlers->entries, [](const Entry& entry) { return entry.Call == nullptr; });
}

}  // namespace Extension
