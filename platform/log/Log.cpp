/*
 * Sends messages to standard error and to the added sinks, and keeps a bounded ring of structured
 * events beside them. Both states are function-local statics built on first use, so code that runs
 * during static initialisation can already log. The four level shortcuts all go through Write,
 * which also passes errors into the ring. Record, Since and Contains share one rule: the entry
 * with sequence s sits in slot s % Capacity.
 */
#include "platform/log/Log.h"

#include <cstdio>
#include <string>
#include <utility>

#include "platform/log/Printable.h"

namespace Platform {
namespace {

struct LogState {
    LogLevel consoleLevel = LogLevel::Info;
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextSinkId = 1;
    int errors = 0;
};

LogState& State() {
    static LogState state;
    return state;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

}  // namespace

void Log::Debug(std::string_view message) { Write(LogLevel::Debug, message); }
void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, std::string_view message) {
    LogState& state = State();
    if (level == LogLevel::Error) {
        ++state.errors;
        // Recorded before the sinks run, so a sink told of an error can already find it in the
        // event log.
        EventLog::Instance().Record("error", message);
    }
    if (level >= state.consoleLevel) {
        // Messages carry text from scripts and content: the terminal gets it escaped.
        std::string escaped;
        std::string_view shown = message;
        // Assigns right to left: escaped owns the new text and shown views it, so escaped must
        // live until the print.
        if (!IsPrintable(message)) shown = escaped = Printable(message);
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(shown.size()), shown.data());
    }
    // Sinks get the raw, unescaped message. A sink must not add or remove sinks during the call,
    // as that changes the vector being walked.
    for (auto& [id, sink] : state.sinks) sink(level, message);
}

void Log::SetConsoleLevel(LogLevel level) { State().consoleLevel = level; }

int Log::AddSink(Sink sink) {
    LogState& state = State();
    state.sinks.emplace_back(state.nextSinkId, std::move(sink));
    return state.nextSinkId++;
}

void Log::RemoveSink(int id) {
    auto& sinks = State().sinks;
    std::erase_if(sinks, [id](const auto& entry) { return entry.first == id; });
}

int Log::ErrorCount() { return State().errors; }

EventLog::EventLog() {
    _ring.resize(Capacity);
    // Room for the game's names in every slot, so that recording in a frame never
    // allocates (an assign keeps the capacity).
    for (LoggedEvent& slot : _ring) slot.Name.reserve(SlotNameCapacity);
}

EventLog& EventLog::Instance() {
    static EventLog log;
    return log;
}

void EventLog::Record(std::string_view kind, std::string_view name, std::optional<double> value) {
    // Sequence 8192 lands in slot 0 again and overwrites sequence 0.
    LoggedEvent& slot = _ring[_next % Capacity];
    slot.Sequence = _next;
    slot.Frame = _frame;
    slot.Kind.assign(kind);
    slot.Name.assign(name);
    slot.Value = value;
    ++_next;
}

std::vector<LoggedEvent> EventLog::Since(std::uint64_t from) const {
    std::vector<LoggedEvent> result;
    // After 10000 records the oldest one kept is 10000 - 8192 = 1808, so Since(0) starts there; a
    // from at or past _next gives an empty result.
    std::uint64_t oldest = _next > Capacity ? _next - Capacity : 0;
    for (std::uint64_t s = from > oldest ? from : oldest; s < _next; ++s) {
        result.push_back(_ring[s % Capacity]);
    }
    return result;
}

bool EventLog::Contains(std::string_view kind, std::string_view text, std::uint64_t from) const {
    std::uint64_t oldest = _next > Capacity ? _next - Capacity : 0;
    for (std::uint64_t s = from > oldest ? from : oldest; s < _next; ++s) {
        const LoggedEvent& e = _ring[s % Capacity];
        if (!kind.empty() && e.Kind != kind) continue;
        // An empty text is found in every name, so the kind alone then decides.
        if (e.Name.find(text) != std::string::npos) return true;
    }
    return false;
}

void EventLog::Clear() {
    for (auto& e : _ring) e = LoggedEvent{};
    _next = 0;
}

}  // namespace Platform
