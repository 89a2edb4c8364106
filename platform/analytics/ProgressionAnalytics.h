#pragma once
// The progression analytics service: progression events (status, progression
// name, score) and named design events. Initialisation needs no round trip,
// so it is done when Initialize returns.
//
// Every event is one line of the analytics file and one "analytics" entry in
// the event log: progression events as "Start:level" (value the score),
// design events under their own name.

#include <string_view>

#include "platform/analytics/ProgressionStatus.h"

namespace Platform {

class ProgressionAnalytics {
public:
    static ProgressionAnalytics& Instance();
    // Back to a fresh, uninitialised service (tests).
    static void ResetInstance();

    // May be called again (the boot runs again after its object is re-created).
    void Initialize();
    bool IsInitialized() const { return _initialized; }

    void ProgressionEvent(ProgressionStatus status, std::string_view progression, int score);
    void DesignEvent(std::string_view name);

private:
    ProgressionAnalytics() = default;
    bool _initialized = false;
};

}  // namespace Platform
