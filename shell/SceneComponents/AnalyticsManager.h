#pragma once
// Runs the boot and reports to the two analytics services.
//
// The boot scene carries one of these. Its start initialises both services and,
// once the app-event service is ready, reports "game start" and loads scene 1.
// That object goes with the boot scene; the first report in an operation scene
// creates a new one through Instance(), whose start finds the app-event service
// initialised and only re-initialises progression and reports an activation:
// no second "game start", no scene load.

#include <string_view>

#include "shell/Extension/Singleton.h"

namespace SceneComponents {

class AnalyticsManager final : public Extension::Singleton<AnalyticsManager> {
public:
    static constexpr int FirstSceneIndex = 1;  // loaded by GameStart
    static constexpr std::string_view LevelProgression = "level";

    bool debug = true;  // every report also writes a "SEND EVENT: ..." line

    // The boot steps.
    void Start() override;
    // Completion of the app-event service's initialisation.
    void InitCallback();
    // What the hide callback keeps from a hide to the show that ends it.
    struct HiddenGame {
        bool hidden = false;
        float timeScale = 1.0f;  // in force when the game was hidden
    };
    // The app-event service hid the game behind its own screen (false) or showed
    // it again (true). A hide pauses; a show goes back to the time scale in force
    // at the hide, so that a game the player had paused stays paused. A show with
    // no hide before it leaves the time scale alone. Static because the service
    // keeps it for later hides, when the boot object may be long gone; `state`
    // lives in the callback the service keeps.
    static void OnHideGame(bool isGameShown, HiddenGame& state);
    void GameStart();

    // Reports. `levelNumber` is the operation's (teeth 1, limb 2, trepanation 3),
    // not its scene index.
    void SendMessageEvent(std::string_view message);
    void LevelStart(int levelNumber);
    void LevelEnd(int levelNumber);
};

}  // namespace SceneComponents
