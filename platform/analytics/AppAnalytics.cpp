/*
 * Records app events at once but holds callbacks back. Initialize and SetGameShown only store what
 * was asked and the frame it was asked in; DeliverPending, called later with a newer frame number,
 * changes the state, writes the initialisation event and runs the callback. The two requests are
 * tracked separately, and initialisation is delivered first when both are due.
 */
#include "platform/analytics/AppAnalytics.h"

#include <exception>
#include <string>
#include <utility>

#include "platform/analytics/AnalyticsFile.h"
#include "platform/analytics/AnalyticsModule.h"
#include "platform/log/Log.h"
#include "platform/scene/Runtime.h"

namespace Platform {
namespace {

constexpr std::string_view Service = "app";

// Frame 0 stands in when no runtime exists, so a request made then is due from frame 1 on.
std::int64_t CurrentFrame() { return Runtime::Exists() ? Runtime::Current().FrameCount() : 0; }

// Callbacks are game code: what they throw is logged and the frame goes on.
template <class F>
void RunCallback(std::string_view what, F&& callback) {
    try {
        callback();
    } catch (const std::exception& e) {
        Log::Error(std::string("analytics: the ") + std::string(what) + " threw: " + e.what());
    } catch (...) {
        Log::Error(std::string("analytics: the ") + std::string(what) + " threw a non-standard exception");
    }
}

}  // namespace

AppAnalytics& AppAnalytics::Instance() {
    static AppAnalytics service;
    return service;
}

// Assigns over the one instance, so references to it stay valid while pending requests and stored
// callbacks are dropped.
void AppAnalytics::ResetInstance() { Instance() = AppAnalytics(); }

void AppAnalytics::Initialize(InitializedCallback onInitialized, HideCallback onHideUnity) {
    if (Runtime::Exists() && Runtime::Current().FindModule<AnalyticsModule>() == nullptr) {
        Log::Warning("analytics: the runtime has no AnalyticsModule; the app service will never finish initialising");
    }
    // A repeated call replaces both callbacks even while one is pending; the earlier onInitialized
    // then never runs.
    _onInitialized = std::move(onInitialized);
    _onHide = std::move(onHideUnity);
    // A second call while one is pending keeps the first call's frame.
    if (!_initPending) _initRequestFrame = CurrentFrame();
    _initPending = true;
}

void AppAnalytics::ActivateApp() {
    EventLog& log = EventLog::Instance();
    log.Record("analytics", "activate app");
    AnalyticsFile::Instance().Append({.Service = Service, .Kind = "activate_app", .Name = "activate app"}, log.Frame());
}

void AppAnalytics::LogAppEvent(std::string_view name, std::optional<float> value) {
    std::optional<double> wide;
    if (value) wide = static_cast<double>(*value);
    EventLog& log = EventLog::Instance();
    log.Record("analytics", name, wide);
    AnalyticsFile::Instance().Append({.Service = Service, .Kind = "app_event", .Name = name, .Value = wide},
                                     log.Frame());
}

void AppAnalytics::SetGameShown(bool isGameShown) {
    _pendingShown = isGameShown;
    if (!_shownPending) _shownRequestFrame = CurrentFrame();
    _shownPending = true;
}

void AppAnalytics::DeliverPending(std::int64_t frame) {
    // Strictly later: a request from frame 7 waits for frame 8, and if its callback calls
    // Initialize again in frame 8, that request waits for frame 9.
    if (_initPending && frame > _initRequestFrame) {
        // Cleared before the callback runs, so that a new Initialize made inside it stays pending.
        _initPending = false;
        _initialized = !_initializationFails;
        EventLog& log = EventLog::Instance();
        log.Record("analytics", _initialized ? "app initialized" : "app initialization failed");
        AnalyticsFile::Instance().Append(
            {.Service = Service, .Kind = "initialize", .Name = Service, .Success = _initialized}, log.Frame());
        if (!_initialized) Log::Warning("analytics: the app service failed to initialise");
        // Moved out first: the callback may call Initialize again.
        InitializedCallback callback = std::move(_onInitialized);
        _onInitialized = nullptr;
        if (callback) RunCallback("app service's initialisation callback", callback);
    }
    if (_shownPending && frame > _shownRequestFrame) {
        // Without a hide callback the request is still used up, so a callback registered later
        // does not receive it.
        _shownPending = false;
        if (_onHide) {
            // A copy: the callback may replace _onHide by calling Initialize.
            HideCallback callback = _onHide;
            const bool shown = _pendingShown;
            RunCallback("app service's hide callback", [&] { callback(shown); });
        }
    }
}

}  // namespace Platform
