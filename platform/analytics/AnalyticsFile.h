#pragma once
// The analytics file: every analytics event is one JSON line appended to
// `analytics.jsonl` in the data folder, so a run can be audited afterwards.
// Events are rare (a handful per scene), so each line opens, appends and
// flushes the file: nothing is lost when the process is killed.
//
// A file that cannot be written costs one warning per path; the events still
// reach the event log.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/analytics/AnalyticsRecord.h"

namespace Platform {

class AnalyticsFile {
public:
    static constexpr std::string_view FileName = "analytics.jsonl";

    static AnalyticsFile& Instance();

    // Writes to `path` from now on; an empty path goes back to the data folder's file.
    void SetPath(std::filesystem::path path);
    // The file the next line goes to; empty when no data folder is known.
    std::filesystem::path Path() const;

    // False when the line could not be written.
    bool Append(const AnalyticsRecord& record, std::int64_t frame);

    // The line without its newline: a JSON object with frame, service, kind,
    // name and the record's other fields that are set. Text that is not UTF-8
    // is written with replacement characters rather than refused.
    static std::string ToJsonLine(const AnalyticsRecord& record, std::int64_t frame);

private:
    AnalyticsFile() = default;
    std::filesystem::path _path;
    std::filesystem::path _warnedPath;
    bool _warned = false;
};

}  // namespace Platform
