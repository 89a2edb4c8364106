#include "shell/SceneComponents/StandInSceneUc.h"

#include "platform/log/Log.h"
#include "platform/time/Time.h"
#include "shell/SceneComponents/LevelManager.h"
#include "shell/SceneComponents/MoneyManager.h"

namespace SceneComponents {

// Every scene starts running, as the built scenes do: a pause left on in the
// last scene must not carry over.
void StandInSceneUc::Awake() { Platform::Time::SetTimeScale(1.0f); }

void StandInSceneUc::Start() {
    Platform::Log::Info("stand-in scene: its own play is not built yet; the continue button moves on");
    if (Platform::Button* button = continueButton.Get()) button->onClick.AddListener([this] { Continue(); });
}

void StandInSceneUc::OnDestroy() {
    if (Platform::Button* button = continueButton.Get()) button->onClick.RemoveAllListeners();
}

void StandInSceneUc::Continue() {
    if (_used) return;
    _used = true;
    if (returnToGameplay) {
        // As the office's next-day button does: no handler may outlive the scene.
        MoneyManager::Instance().onMoneyChanged.RemoveAllListeners();
        LevelManager::Instance().ReturnToGameplay();
        return;
    }
    LevelManager& level = LevelManager::Instance();
    switch (operation) {
        case Operation::None: break;
        case Operation::Limb: level.SetLimbComplete(); break;
        case Operation::Trepanation: level.SetTrepanationComplete(); break;
    }
    level.LoadNextLevel();
}

}  // namespace SceneComponents
