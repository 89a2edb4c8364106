#pragma once
// The order of scenes. A day is three operation scenes followed by the office;
// the operation scene that opens the day moves on by one each day, so days run
// 1-2-3, 2-3-1, 3-1-2 and then repeat. Nothing here is persisted: a restarted
// app opens its first day with scene 1 again.

#include "shell/Extension/Singleton.h"

namespace SceneComponents {

class LevelManager final : public Extension::Singleton<LevelManager> {
public:
    static constexpr int MinLevelNumber = 1;  // lowest operation scene index
    static constexpr int MaxLevelNumber = 3;  // highest operation scene index
    static constexpr int OfficeSceneIndex = 4;
    static constexpr int DayCredit = 300;  // paid when a day's third operation ends

    // Set by each operation's HUD logic when its operation completes; read by the
    // finish screens. Cleared when the day ends.
    bool teethComplete = false;
    bool limbComplete = false;
    bool trepanationComplete = false;

    void Start() override { Reset(); }

    // After a finished operation: the next operation scene, or at the day's end
    // the next patient, the day's pay and the office. Each call counts, so two
    // calls before the scene switch skip a scene.
    void LoadNextLevel();
    // From the office: the scene that opens the next day.
    void ReturnToGameplay();

    void SetTeethComplete() { teethComplete = true; }
    void SetLimbComplete() { limbComplete = true; }
    void SetTrepanationComplete() { trepanationComplete = true; }
    // Clears the day's flags and progress; the opening scene stays.
    void Reset();

    // Read-only views for snapshots and tests.
    int StartLevelIndex() const { return _startLevelIndex; }
    int NextLevelIndex() const { return _nextLevelIndex; }
    int LevelsCompleted() const { return _levelsCompleted; }

private:
    int _startLevelIndex = MinLevelNumber;  // operation scene that opens the current day
    int _nextLevelIndex = MinLevelNumber;   // operation scene to load next; set again at start
    int _levelsCompleted = 0;               // operations finished in the current day, 0 to 2
};

}  // namespace SceneComponents
