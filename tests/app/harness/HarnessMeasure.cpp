// Measures the built-in player over the day-cycle stand-in (DayGameFixture.h):
//   harness_measure DAYS   plays DAYS days, then prints one JSON line with the
//                          frames, game seconds, wall seconds, game seconds per
//                          wall second and the peak resident memory (KiB).
// Peak memory of a long run against a short one, each in its own process:
//   harness_measure 1; harness_measure 100

#include <malloc.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "DayGameFixture.h"

int main(int argc, char** argv) {
    const int days = argc > 1 ? std::atoi(argv[1]) : 1;
    if (days < 1) {
        std::fprintf(stderr, "usage: harness_measure DAYS\n");
        return 2;
    }
    Platform::Log::SetConsoleLevel(Platform::LogLevel::Warning);
    const auto start = std::chrono::steady_clock::now();
    // No end snapshot: its event list (up to the event log's capacity) is output, not play.
    const DayGame::PlayResult result = DayGame::Play(days, {}, true, 0, false);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double seconds = result.summary["seconds"].get<double>();
    std::printf("{\"days\":%d,\"daysPlayed\":%d,\"frames\":%lld,\"gameSeconds\":%.1f,\"wallSeconds\":%.3f,"
                "\"gameSecondsPerWallSecond\":%.0f,\"peakRssKiB\":%ld,\"heapInUseKiB\":%zu}\n",
                days, result.summary["daysPlayed"].get<int>(),
                static_cast<long long>(result.summary["frames"].get<std::int64_t>()), seconds, wall,
                wall > 0.0 ? seconds / wall : 0.0, usage.ru_maxrss, mallinfo2().uordblks / 1024);
    return result.exitCode;
}
