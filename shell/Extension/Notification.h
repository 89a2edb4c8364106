#pragma once
// A parameterless notification with any number of handlers (MoneyManager's
// onMoneyChanged). Handlers run synchronously, in the order they were added.
// An exception from one handler is logged and the others still run.
//
// Handlers may add or remove handlers, themselves included, while it runs:
// a removed handler does not run afterwards, one added runs from the next Invoke.
// Handlers belong to whoever added them: a copy keeps the name and starts with none.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/RunState.h"

namespace Extension {

class Notification {
public:
    using Handler = std::function<void()>;

    // `name` appears in the log line of a failing handler.
    explicit Notification(std::string name = "notification") : _name(std::move(name)) {}

    // Returns an id for RemoveListener.
    int AddListener(Handler handler);
    void RemoveListener(int id);
    void RemoveAllListeners();
    void Invoke();
    std::size_t ListenerCount() const;

private:
    struct Entry {
        int Id = 0;
        // Shared so that a handler removed while it runs stays alive until it returns.
        std::shared_ptr<Handler> Call;
    };
    void Compact();

    struct Handlers {
        std::vector<Entry> entries;
        int nextId = 1;
        int invokeDepth = 0;
    };

    std::string _name;
    Platform::RunState<Handlers> _handlers;
};

}  // namespace Extension
