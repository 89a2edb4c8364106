#pragma once
// A list of listeners that a widget calls, e.g. a button's click. Listeners are
// run from a copy of the list, so a listener may add or remove listeners (the
// office rebinds its buttons from inside a click): the change shows from the
// next call on. An exception from a listener is logged with its message and the
// next listener still runs.

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "platform/scene/ObjectId.h"
#include "platform/scene/RunState.h"

namespace Platform {

class UiEvent {
public:
    using Listener = std::function<void()>;

    UiEvent() = default;
    // Listeners capture the objects they were added by: a copy (a copied widget's
    // event) starts without any.
    UiEvent(const UiEvent&) = default;
    UiEvent& operator=(const UiEvent&) = delete;

    void AddListener(Listener listener);
    void RemoveAllListeners() { _listeners->clear(); }
    std::size_t ListenerCount() const { return _listeners->size(); }

    // Runs every listener in the order added. `owner` (a widget component or its
    // object) is named in error messages.
    void Invoke(ObjectId owner = {}) const;

private:
    // Shared, so that the copy taken for a call costs no allocation.
    RunState<std::vector<std::shared_ptr<const Listener>>> _listeners;
};

}  // namespace Platform
