#pragma once
// The built-in player (--autoplay DAYS): plays whole days through the pointer
// only, one strategy per kind of scene, and reports what happened as one JSON
// summary: days played, scenes in the order visited, the scenes that were only
// stand-ins, money, upgrade levels, errors logged, notes, and frames and game
// seconds per operation.
//
// A day counts once its office visit is over: left through the next-day button
// (or a stand-in office's continue button), or reached, when the office scene
// has nothing to play and no way out. The player gives up
// (exit code 1) when a strategy is stuck, a visit takes longer than
// visitLimitSeconds, or the watchdog sees no day end for visitsPerDayLimit
// visits or dayLimitSeconds (a scene that reloads itself, scenes that go round
// without reaching the office); it stops (exit code 0) at the run's frame limit.
// The summary's errors are every error logged since the session's events begin
// (for the game: since it started, the store's and the content's included).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/harness/OperationStrategy.h"
#include "app/harness/PlayContext.h"
#include "app/harness/PointerPlayer.h"
#include "app/harness/SnapshotSections.h"

namespace App::Harness {

class Session;

class AutoPlayer {
public:
    AutoPlayer(Session& session, AutoplayOptions options);

    // Strategies are asked in the order added; the first that recognises a scene plays it.
    void AddStrategy(std::unique_ptr<OperationStrategy> strategy);
    // The boot scene, every operation the player knows, the office, and the stand-in player last.
    void AddBuiltInStrategies();

    // Plays; returns the exit code and fills `summary`.
    int Run(Json& summary);

private:
    struct Figures {
        int visits = 0;
        std::int64_t frames = 0;
        double seconds = 0.0;  // game (scaled) time
    };

    OperationStrategy* Choose() const;
    void BeginVisit();
    // Returns true when the requested days are done.
    bool EndVisit();
    // The watchdog's verdict: empty while the run gets somewhere.
    std::string Stalled() const;
    void CollectErrors();
    Json Summarise(bool completed, const std::string& stopped) const;

    Session* _session;
    AutoplayOptions _options;
    PointerPlayer _pointer;
    PlayContext _context;
    std::vector<std::unique_ptr<OperationStrategy>> _strategies;

    OperationStrategy* _current = nullptr;
    int _visitScene = -1;
    double _visitStartTime = 0.0;
    bool _visitCountedDay = false;
    bool _visitOpen = false;
    int _daysPlayed = 0;
    std::vector<int> _scenes;
    std::vector<int> _standIns;  // build indices visited as stand-ins, ascending
    std::map<int, std::string> _sceneNames;
    std::map<std::string, Figures> _figures;
    std::uint64_t _errorsFrom = 0;
    int _errorCountAtStart = 0;
    int _errorsBeforeRun = 0;  // logged between the session's first event and Run
    int _visitsSinceDay = 0;
    double _dayStartSeconds = 0.0;  // frame time when the last day ended (or the run began)
    std::vector<int> _scenesSinceDay;
    std::vector<std::string> _errors;
};

}  // namespace App::Harness
