#pragma once
// The debug log and the event log.
//
// Log lines go to standard error (and to every added sink). The event log is
// what tests and the harness read back: every sound played, haptic pulse,
// analytics event, animator parameter change, scene load and logged error is
// one entry, stamped with the frame it happened in.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

enum class LogLevel { Debug, Info, Warning, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Debug(std::string_view message);
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    // Also records an "error" entry in the event log.
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    // Lines below this level are not printed to standard error (sinks see all).
    static void SetConsoleLevel(LogLevel level);
    static int AddSink(Sink sink);  // returns an id for RemoveSink
    static void RemoveSink(int id);

    static int ErrorCount();  // errors logged since the process started
};

struct LoggedEvent {
    std::uint64_t Sequence = 0;  // increases by one per entry, never reused
    std::int64_t Frame = 0;      // frame the entry was recorded in
    std::string Kind;            // "sound", "haptic", "analytics", "animator", "scene", "error", ...
    std::string Name;
    std::optional<double> Value;
};

// Bounded: keeps the newest Capacity entries so that a long autoplay does not grow.
class EventLog {
public:
    static constexpr std::size_t Capacity = 8192;
    // Names up to this long are recorded without allocating (kinds are short).
    static constexpr std::size_t SlotNameCapacity = 31;

    static EventLog& Instance();

    void Record(std::string_view kind, std::string_view name, std::optional<double> value = std::nullopt);
    void SetFrame(std::int64_t frame) { _frame = frame; }
    std::int64_t Frame() const { return _frame; }

    // Sequence number the next entry will get.
    std::uint64_t NextSequence() const { return _next; }
    // Entries with Sequence >= from, oldest first (older ones may have been dropped).
    std::vector<LoggedEvent> Since(std::uint64_t from) const;
    // Whether an entry of this kind (any kind when empty) whose name contains
    // `text` was recorded at or after sequence `from`.
    bool Contains(std::string_view kind, std::string_view text, std::uint64_t from = 0) const;
    void Clear();

private:
    EventLog();
    std::vector<LoggedEvent> _ring;
    std::uint64_t _next = 0;
    std::int64_t _frame = 0;
};

}  // namespace Platform
