/*
 * Moves play from one operation to the next and settles the day after its third. The counters pick
 * the scene; at day's end the patient roster and the balance are updated before the office loads.
 */
#include "shell/SceneComponents/LevelManager.h"

#include "platform/scene/Runtime.h"
#include "shell/SceneComponents/MoneyManager.h"
#include "shell/SceneComponents/ZombieManager.h"

namespace SceneComponents {

void LevelManager::Reset() {
    teethComplete = false;
    limbComplete = false;
    trepanationComplete = false;
    _nextLevelIndex = _startLevelIndex;
    _levelsCompleted = 0;
}

void LevelManager::LoadNextLevel() {
    const int completedBefore = _levelsCompleted;
    ++_nextLevelIndex;
    _levelsCompleted = completedBefore + 1;
    if (_nextLevelIndex > MaxLevelNumber) _nextLevelIndex = MinLevelNumber;

    Platform::SceneManager& scenes = Platform::Runtime::Current().Scenes();
    // This is the count from before the increment, so 2 means the third operation has just ended.
    if (completedBefore != 2) {
        scenes.LoadScene(_nextLevelIndex);
        return;
    }
    // The day's third operation: everything the office shows is settled before it loads.
    teethComplete = false;
    limbComplete = false;
    trepanationComplete = false;
    _startLevelIndex = _startLevelIndex + 1 > MaxLevelNumber ? MinLevelNumber : _startLevelIndex + 1;
    // ReturnToGameplay loads this index from the office, so it must already hold the new day's
    // opening scene.
    _nextLevelIndex = _startLevelIndex;
    _levelsCompleted = 0;
    ZombieManager& roster = ZombieManager::Instance();
    roster.IncrementZombieIndex();
    roster.ResetData();
    MoneyManager::Instance().AddMoney(DayCredit);
    scenes.LoadScene(OfficeSceneIndex);
}

void LevelManager::ReturnToGameplay() { Platform::Runtime::Current().Scenes().LoadScene(_nextLevelIndex); }

}  // namespace SceneComponents
