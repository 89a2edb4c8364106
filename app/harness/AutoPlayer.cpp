/*
 * Plays the game for a requested number of days, one scene visit at a time. Run opens a visit with
 * the first strategy that recognises the scene, then each frame lets it plan, applies the pointer
 * and steps the driver. When the driver's scene start sequence changes, EndVisit books the visit
 * and BeginVisit opens the next. Days are counted at the office, and the counters kept since the
 * last one let Stalled stop a run that goes round in circles. Summarise turns the totals into
 * JSON.
 */
#include "app/harness/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/ExitCode.h"
#include "app/harness/BootStrategy.h"
#include "app/harness/LimbStrategy.h"
#include "app/harness/OfficeStrategy.h"
#include "app/harness/Session.h"
#include "app/harness/StandInStrategy.h"
#include "app/harness/TeethStrategy.h"
#include "app/harness/TrepanationStrategy.h"
#include "platform/log/Log.h"
#include "platform/scene/Runtime.h"
#include "platform/store/Prefs.h"
#include "platform/time/Time.h"

namespace App::Harness {
namespace {

constexpr int OfficeSceneIndex = 4;
// Caps the distinct messages in the summary; the error count beside them is not capped.
constexpr std::size_t MaxErrorMessages = 20;

}  // namespace

AutoPlayer::AutoPlayer(Session& session, AutoplayOptions options)
    : _session(&session), _options(options), _context(session, _pointer, _options) {}

void AutoPlayer::AddStrategy(std::unique_ptr<OperationStrategy> strategy) {
    _strategies.push_back(std::move(strategy));
}

void AutoPlayer::AddBuiltInStrategies() {
    AddStrategy(std::make_unique<BootStrategy>());
    AddStrategy(std::make_unique<TeethStrategy>());
    AddStrategy(std::make_unique<LimbStrategy>());
    AddStrategy(std::make_unique<TrepanationStrategy>());
    AddStrategy(std::make_unique<OfficeStrategy>());
    AddStrategy(std::make_unique<StandInStrategy>());
}

OperationStrategy* AutoPlayer::Choose() const {
    for (const auto& strategy : _strategies)
        if (strategy->Recognises(_session->Query())) return strategy.get();
    return nullptr;
}

void AutoPlayer::BeginVisit() {
    Platform::SceneManager& scenes = _session->Query().runtime().Scenes();
    _visitScene = scenes.ActiveBuildIndex();
    _scenes.push_back(_visitScene);
    ++_visitsSinceDay;
    _scenesSinceDay.push_back(_visitScene);
    _sceneNames.emplace(_visitScene, scenes.ActiveScene().name());
    _visitStartTime = Platform::Time::Now();
    _visitCountedDay = false;
    _visitOpen = true;
    _context.visitFrames = 0;
    _context.visitSeconds = 0.0;
    _context.stuckReason.clear();
    // Drop any gesture left from the last scene before the new strategy begins.
    _pointer.Cancel();
    _current = Choose();
    if (_current) _current->Begin(_context);
    const auto* standInPlayer = dynamic_cast<const StandInStrategy*>(_current);
    const bool standIn = standInPlayer && standInPlayer->StandIn();
    // The list stays sorted and free of duplicates: with 1 and 3 in it, a visit to 2 goes between
    // them and a second visit to 3 adds nothing.
    if (standIn && !std::binary_search(_standIns.begin(), _standIns.end(), _visitScene))
        _standIns.insert(std::upper_bound(_standIns.begin(), _standIns.end(), _visitScene), _visitScene);
    if (_visitScene == OfficeSceneIndex && (!_current || _current->Name() != "office")) {
        // The day's operations and pay are done; there is nothing to buy with yet.
        _context.Note("office not built yet: nothing bought");
        // A stand-in office is left through its button like the real one, so its day
        // counts when the visit ends; an unmarked one has no way out.
        if (!standIn) {
            // Marks the day as counted so that EndVisit does not count it again.
            _visitCountedDay = true;
            ++_daysPlayed;
            _visitsSinceDay = 0;
            _scenesSinceDay.clear();
            _dayStartSeconds = _session->Driver().Seconds();
        }
    }
}

// Closes the visit and tells whether the requested days are done. Figures are keyed by strategy
// name, so one strategy's visits add up; a scene without a strategy gets none, but its errors are
// still collected.
bool AutoPlayer::EndVisit() {
    _visitOpen = false;
    if (_current) {
        Figures& figures = _figures[std::string(_current->Name())];
        ++figures.visits;
        figures.frames += _context.visitFrames;
        figures.seconds += Platform::Time::Now() - _visitStartTime;
    }
    CollectErrors();
    if (_visitScene == OfficeSceneIndex && !_visitCountedDay) {
        ++_daysPlayed;
        _visitsSinceDay = 0;
        _scenesSinceDay.clear();
        _dayStartSeconds = _session->Driver().Seconds();
    }
    return _daysPlayed >= _options.days;
}

// Returns an empty string while the run is getting on, else the reason to stop. A limit must be
// exceeded, not just met: with a limit of 10 visits, the eleventh since the last day trips it.
std::string AutoPlayer::Stalled() const {
    const double sinceDay = _session->Driver().Seconds() - _dayStartSeconds;
    const bool tooManyVisits = _visitsSinceDay > _options.visitsPerDayLimit;
    if (!tooManyVisits && sinceDay <= _options.dayLimitSeconds) return {};
    std::string where = "scene " + std::to_string(_visitScene);
    if (auto it = _sceneNames.find(_visitScene); it != _sceneNames.end()) where += " (" + it->second + ")";
    std::string visited;
    constexpr std::size_t Shown = 12;
    for (std::size_t i = 0; i < _scenesSinceDay.size() && i < Shown; ++i)
        visited += (i == 0 ? "" : ", ") + std::to_string(_scenesSinceDay[i]);
    if (_scenesSinceDay.size() > Shown) visited += ", ...";
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.0f", sinceDay);
    return "no progress: " + std::to_string(_visitsSinceDay) + " scene visits and " + seconds +
           " s without ending a day (scenes " + visited + "); stuck at " + where +
           (_current ? " (" + std::string(_current->Name()) + ")" : std::string());
}

// Gathers the names of errors logged since the last call, each once, up to the cap. Moving
// _errorsFrom on at the end keeps the next call from reading the same events again.
void AutoPlayer::CollectErrors() {
    Platform::EventLog& log = Platform::EventLog::Instance();
    if (log.Contains("error", "", _errorsFrom)) {
        for (const Platform::LoggedEvent& event : log.Since(_errorsFrom)) {
            if (event.Kind != "error" || _errors.size() >= MaxErrorMessages) continue;
            if (std::find(_errors.begin(), _errors.end(), event.Name) == _errors.end()) _errors.push_back(event.Name);
        }
    }
    _errorsFrom = log.NextSequence();
}

int AutoPlayer::Run(Json& summary) {
    FrameDriver& driver = _session->Driver();
    _errorsFrom = _session->Options().eventsFrom;
    _errorCountAtStart = Platform::Log::ErrorCount();
    // Errors of the start-up (a store moved aside or kept in memory) count too.
    _errorsBeforeRun = 0;
    for (const Platform::LoggedEvent& event : Platform::EventLog::Instance().Since(_errorsFrom))
        if (event.Kind == "error") ++_errorsBeforeRun;
    _dayStartSeconds = driver.Seconds();
    std::uint64_t sceneStart = driver.SceneStartSequence();
    BeginVisit();

    bool completed = _daysPlayed >= _options.days;
    std::string stopped;
    while (!completed) {
        if (driver.LimitReached()) {
            stopped = "frame limit";
            break;
        }
        if (!_current) {
            stopped = "no player for this scene";
            break;
        }
        if (_current->Step(_context) == OperationStrategy::Status::Stuck) {
            stopped = _context.stuckReason.empty() ? "stuck" : _context.stuckReason;
            break;
        }
        // The strategy has just said what the pointer should do; that must reach the driver before
        // the step, or the game would see it a frame late.
        _pointer.Apply(driver);
        driver.Step();
        ++_context.visitFrames;
        _context.visitSeconds += static_cast<double>(driver.Dt());
        if (driver.SceneStartSequence() != sceneStart) {
            sceneStart = driver.SceneStartSequence();
            completed = EndVisit();
            // EndVisit has closed the visit, so leaving here without BeginVisit keeps the check
            // after the loop from closing it twice.
            if (completed) break;
            // A day begins when the office is left.
            if (_visitScene == OfficeSceneIndex) _context.day = _daysPlayed + 1;
            BeginVisit();
            completed = _daysPlayed >= _options.days;
            if (!completed) stopped = Stalled();
            if (!stopped.empty()) break;
            continue;
        }
        if (stopped = Stalled(); !stopped.empty()) break;
        if (_context.visitSeconds > _options.visitLimitSeconds) {
            stopped = "scene " + std::to_string(_visitScene) + " (" + _sceneNames[_visitScene] + "): no way on after " +
                      std::to_string(static_cast<int>(_options.visitLimitSeconds)) + " s (" +
                      std::string(_current->Name()) + ")";
            break;
        }
    }
    // The visit under way counts with what it took so far.
    if (_visitOpen) EndVisit();
    CollectErrors();
    summary = Summarise(completed, stopped);
    // Reaching the frame limit is an ordinary end, so it exits like a completed run; every other
    // stop is a failure.
    if (completed || stopped == "frame limit") return ExitDone;
    return ExitScriptFailed;
}

Json AutoPlayer::Summarise(bool completed, const std::string& stopped) const {
    Json out = Json::object();
    out["daysRequested"] = _options.days;
    out["daysPlayed"] = _daysPlayed;
    out["completed"] = completed;
    out["stopped"] = stopped.empty() ? Json(nullptr) : Json(stopped);
    out["scenes"] = _scenes;
    Json names = Json::object();
    for (const auto& [index, name] : _sceneNames) names[std::to_string(index)] = name;
    out["sceneNames"] = std::move(names);
    // Scenes only passed through their stand-in's button: never played operations.
    out["standIns"] = _standIns;
    out["money"] = Platform::Prefs::GetInt("Money");
    Json upgrades = SnapshotSections::Read("upgrades");
    // Without an upgrades section, the three stored indices are reported in its place.
    if (upgrades.is_null()) {
        upgrades = Json::object();
        upgrades["furniture"] = Platform::Prefs::GetInt("FurnitureIndex");
        upgrades["decor"] = Platform::Prefs::GetInt("DecorIndex");
        upgrades["room"] = Platform::Prefs::GetInt("RoomIndex");
    }
    out["upgrades"] = std::move(upgrades);
    Json operations = Json::object();
    for (const auto& [name, figures] : _figures) {
        Json entry = Json::object();
        entry["visits"] = figures.visits;
        entry["frames"] = figures.frames;
        // Rounded to milliseconds: 12.34567 becomes 12346 thousandths, then 12.346.
        entry["seconds"] = std::round(figures.seconds * 1e3) / 1e3;
        operations[name] = std::move(entry);
    }
    out["operations"] = std::move(operations);
    for (const auto& strategy : _strategies) strategy->Report(out);
    out["frames"] = _session->Driver().Frames();
    out["seconds"] = std::round(Platform::Time::Now() * 1e3) / 1e3;
    Json errors = Json::object();
    // The counter's value at the start is taken off because errors before the run are counted from
    // the event log: 2 of them, and a counter going from 2 to 5, give 2 + 5 - 2 = 5.
    errors["count"] = _errorsBeforeRun + Platform::Log::ErrorCount() - _errorCountAtStart;
    errors["messages"] = _errors;
    out["errors"] = std::move(errors);
    out["notes"] = _context.notes;
    return out;
}

}  // namespace App::Harness
