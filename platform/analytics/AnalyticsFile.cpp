#include "platform/analytics/AnalyticsFile.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

#include "platform/log/Log.h"
#include "platform/store/DataFolder.h"

namespace Platform {

AnalyticsFile& AnalyticsFile::Instance() {
    static AnalyticsFile file;
    return file;
}

void AnalyticsFile::SetPath(std::filesystem::path path) { _path = std::move(path); }

std::filesystem::path AnalyticsFile::Path() const {
    if (!_path.empty()) return _path;
    // Asked each time: --data-dir may be set after the first event was thought of.
    std::filesystem::path folder = DataFolder();
    return folder.empty() ? folder : folder / FileName;
}

std::string AnalyticsFile::ToJsonLine(const AnalyticsRecord& record, std::int64_t frame) {
    // Ordered so that a line reads frame, service, kind, name, then the rest.
    nlohmann::ordered_json line;
    line["frame"] = frame;
    line["service"] = record.Service;
    line["kind"] = record.Kind;
    line["name"] = record.Name;
    if (record.Value) line["value"] = *record.Value;
    if (record.Status) line["status"] = *record.Status;
    if (record.Score) line["score"] = *record.Score;
    if (record.Success) line["success"] = *record.Success;
    // Names come from game code and may be any bytes: replace what is not
    // UTF-8 instead of throwing.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool AnalyticsFile::Append(const AnalyticsRecord& record, std::int64_t frame) {
    const std::filesystem::path path = Path();
    auto warnOnce = [&](std::string_view why) {
        if (_warned && _warnedPath == path) return;
        _warned = true;
        _warnedPath = path;
        Log::Warning(std::string("analytics: ") + std::string(why) + "; events go to the event log only");
    };
    if (path.empty()) {
        warnOnce("no data folder is known (HOME is unset)");
        return false;
    }
    std::error_code error;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::app | std::ios::binary);
    if (out) {
        out << ToJsonLine(record, frame) << '\n';
        out.flush();
    }
    if (!out) {
        warnOnce("cannot write " + path.string());
        return false;
    }
    return true;
}

}  // namespace Platform
