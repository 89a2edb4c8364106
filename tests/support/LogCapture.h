#pragma once
// Collects the log lines of one level (errors unless told otherwise) while it lives.

#include <string>
#include <string_view>
#include <vector>

#include "platform/log/Log.h"

namespace TestSupport {

class LogCapture {
public:
    explicit LogCapture(Platform::LogLevel level = Platform::LogLevel::Error) {
        _sink = Platform::Log::AddSink([this, level](Platform::LogLevel l, std::string_view line) {
            if (l == level) lines.emplace_back(line);
        });
    }
    ~LogCapture() { Platform::Log::RemoveSink(_sink); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Some captured line contains `text`.
    bool Has(std::string_view text) const {
        for (const auto& line : lines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    // Some captured line is exactly `whole`.
    bool HasLine(std::string_view whole) const {
        for (const auto& line : lines)
            if (line == whole) return true;
        return false;
    }

    std::vector<std::string> lines;

private:
    int _sink;
};

}  // namespace TestSupport
