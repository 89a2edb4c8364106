/*
 * Writes each event twice, to the event log and to the analytics file, stamping the file's line
 * with the log's own frame number. Nothing is queued or called back. Events are accepted whether
 * or not Initialize has run, since the flag it sets is only reported through IsInitialized.
 */
#include "platform/analytics/ProgressionAnalytics.h"

#include <string>

#include "platform/analytics/AnalyticsFile.h"
#include "platform/log/Log.h"

namespace Platform {
namespace {

constexpr std::string_view Service = "progression";

// The event log's form of a status, as a progression id reads: "Start:level".
std::string_view EventLogPrefix(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start: return "Start:";
        case ProgressionStatus::Complete: return "Complete:";
        case ProgressionStatus::Fail: return "Fail:";
    }
    // Reached only by a value cast from outside the three enumerators.
    return "?:";
}

}  // namespace

ProgressionAnalytics& ProgressionAnalytics::Instance() {
    static ProgressionAnalytics service;
    return service;
}

void ProgressionAnalytics::ResetInstance() { Instance() = ProgressionAnalytics(); }

void ProgressionAnalytics::Initialize() {
    _initialized = true;
    EventLog& log = EventLog::Instance();
    log.Record("analytics", "progression initialized");
    AnalyticsFile::Instance().Append({.Service = Service, .Kind = "initialize", .Name = Service, .Success = true},
                                     log.Frame());
}

void ProgressionAnalytics::ProgressionEvent(ProgressionStatus status, std::string_view progression, int score) {
    // The log gets one joined text, such as "Start:level", while the file keeps the parts apart as
    // name "level" and status "start".
    std::string name(EventLogPrefix(status));
    name.append(progression);
    EventLog& log = EventLog::Instance();
    log.Record("analytics", name, score);
    AnalyticsFile::Instance().Append({.Service = Service,
                                      .Kind = "progression",
                                      .Name = progression,
                                      .Status = ProgressionStatusName(status),
                                      .Score = score},
                                     log.Frame());
}

void ProgressionAnalytics::DesignEvent(std::string_view name) {
    EventLog& log = EventLog::Instance();
    log.Record("analytics", name);
    // The record only views the caller's text, which is enough because Append writes the line
    // before it returns.
    AnalyticsFile::Instance().Append({.Service = Service, .Kind = "design", .Name = name}, log.Frame());
}

}  // namespace Platform
