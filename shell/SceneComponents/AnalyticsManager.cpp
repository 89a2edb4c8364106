/*
 * Starts the analytics services, leads the boot into the first scene and sends each report to both
 * services. On a first start control passes from Start through the app-event service's callback to
 * InitCallback and GameStart, which loads the scene. Reports reach the services through their own
 * Instance calls, so the manager itself holds nothing but the debug switch. The state for hiding
 * and showing the game lives outside it, in the callback given to the service.
 */
#include "shell/SceneComponents/AnalyticsManager.h"

#include <memory>
#include <string>

#include "platform/analytics/AppAnalytics.h"
#include "platform/analytics/ProgressionAnalytics.h"
#include "platform/log/Log.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Runtime.h"
#include "platform/time/Time.h"
#include "shell/SceneComponents/LevelManager.h"

namespace SceneComponents {

void AnalyticsManager::Start() {
    Platform::ProgressionAnalytics::Instance().Initialize();
    Platform::AppAnalytics& app = Platform::AppAnalytics::Instance();
    if (app.IsInitialized()) {
        // A re-created manager: the boot already happened.
        app.ActivateApp();
        return;
    }
    // A handle, not `this`: the callback arrives a frame later.
    Platform::Ref<AnalyticsManager> self(this);
    // The two callbacks have different needs: the first must reach a live manager to go on with
    // the boot, the second captures only its own state and works without one.
    app.Initialize(
        [self] {
            if (AnalyticsManager* manager = self.Get()) {
                manager->InitCallback();
            } else {
                Platform::Log::Warning("analytics: initialised after the boot's AnalyticsManager was gone");
            }
        },
        // Shared: the service calls copies of the callback.
        [state = std::make_shared<HiddenGame>()](bool isGameShown) { OnHideGame(isGameShown, *state); });
}

void AnalyticsManager::InitCallback() {
    Platform::AppAnalytics& app = Platform::AppAnalytics::Instance();
    // The callback arriving is not taken as success; the service is asked again before anything is
    // reported to it.
    if (!app.IsInitialized()) {
        Platform::Log::Info("Failed to initialise the app-event analytics service");
        return;
    }
    app.ActivateApp();
    GameStart();
}

// Example: at time scale 1, hide, hide, show stores 1 at the first hide, skips the store at the
// second and returns to 1. If the player had paused, 0 is stored and the show sets 0 again.
void AnalyticsManager::OnHideGame(bool isGameShown, HiddenGame& state) {
    if (isGameShown) {
        if (!state.hidden) return;
        state.hidden = false;
        Platform::Time::SetTimeScale(state.timeScale);
        return;
    }
    // A second hide while hidden must not take the pause it made for the player's.
    if (!state.hidden) {
        state.hidden = true;
        state.timeScale = Platform::Time::TimeScale();
    }
    Platform::Time::SetTimeScale(0.0f);
}

void AnalyticsManager::GameStart() {
    SendMessageEvent("game start");
    // Created here, so it lives from the boot on.
    LevelManager::Instance();
    // LevelManager::Instance() has marked that service to survive scene loads, so it must come
    // before this one.
    Platform::Runtime::Current().Scenes().LoadScene(FirstSceneIndex);
}

void AnalyticsManager::SendMessageEvent(std::string_view message) {
    Platform::ProgressionAnalytics::Instance().DesignEvent(message);
    Platform::AppAnalytics::Instance().LogAppEvent(message);
    if (debug) Platform::Log::Info("SEND EVENT: " + std::string(message));
}

void AnalyticsManager::LevelStart(int levelNumber) {
    Platform::ProgressionAnalytics::Instance().ProgressionEvent(Platform::ProgressionStatus::Start, LevelProgression,
                                                                levelNumber);
    // The event name is the same for each level and the number travels as the value: level 2 sends
    // 2.0f.
    Platform::AppAnalytics::Instance().LogAppEvent("level start", static_cast<float>(levelNumber));
    if (debug) Platform::Log::Info("SEND EVENT: Start level " + std::to_string(levelNumber));
}

// Pass the number given to LevelStart, so that both events name the same level.
void AnalyticsManager::LevelEnd(int levelNumber) {
    Platform::ProgressionAnalytics::Instance().ProgressionEvent(Platform::ProgressionStatus::Complete, LevelProgression,
                                                                levelNumber);
    Platform::AppAnalytics::Instance().LogAppEvent("level_end", static_cast<float>(levelNumber));
    if (debug) Platform::Log::Info("SEND EVENT: Complete level " + std::to_string(levelNumber));
}

}  // namespace SceneComponents
