#pragma once
// The app-event analytics service: named app events with an optional value,
// app activations, and two callbacks like a real service's: one when its
// initialisation completes and one when it hides the game behind its own
// screens or shows it again.
//
// The callbacks never run inside the call that causes them: AnalyticsModule
// delivers them in its LateFrame of the next frame, so the runtime must carry
// an AnalyticsModule. An exception from a callback is logged as an error and
// the frame goes on.
//
// Every event is one line of the analytics file and one "analytics" entry in
// the event log under the event's name.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace Platform {

class AppAnalytics {
public:
    using InitializedCallback = std::function<void()>;
    using HideCallback = std::function<void(bool isGameShown)>;

    static AppAnalytics& Instance();
    // Back to a fresh, uninitialised service that succeeds (tests).
    static void ResetInstance();

    // Completes on the next frame: IsInitialized() turns true (unless set to
    // fail) and then onInitialized runs, on success and on failure alike.
    // onHideUnity is kept for every later hide or show.
    void Initialize(InitializedCallback onInitialized, HideCallback onHideUnity);
    bool IsInitialized() const { return _initialized; }

    void ActivateApp();
    void LogAppEvent(std::string_view name, std::optional<float> value = std::nullopt);

    // Makes the next initialisations fail (tests of the failure path).
    void SetInitializationFails(bool fails) { _initializationFails = fails; }
    // The service hides the game behind its own screen (false) or shows it
    // again (true): the hide callback gets it on the next frame. The last
    // request before that frame wins.
    void SetGameShown(bool isGameShown);

    // AnalyticsModule: runs what is due in `frame` (requests of earlier frames).
    void DeliverPending(std::int64_t frame);
    bool HasPending() const { return _initPending || _shownPending; }

private:
    AppAnalytics() = default;

    bool _initialized = false;
    bool _initializationFails = false;
    bool _initPending = false;
    std::int64_t _initRequestFrame = 0;
    InitializedCallback _onInitialized;
    HideCallback _onHide;
    bool _shownPending = false;
    bool _pendingShown = true;
    std::int64_t _shownRequestFrame = 0;
};

}  // namespace Platform
