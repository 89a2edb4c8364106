#pragma once
// The analytics services are process-wide: each test (and each simulated restart)
// starts them afresh. `file` is where their JSON lines go; empty: nowhere.

#include <filesystem>

#include "platform/analytics/AnalyticsFile.h"
#include "platform/analytics/AppAnalytics.h"
#include "platform/analytics/ProgressionAnalytics.h"

namespace TestSupport {

inline void ResetAnalytics() {
    Platform::AppAnalytics::ResetInstance();
    Platform::ProgressionAnalytics::ResetInstance();
}

inline void ResetAnalytics(const std::filesystem::path& file) {
    ResetAnalytics();
    Platform::AnalyticsFile::Instance().SetPath(file);
}

}  // namespace TestSupport
