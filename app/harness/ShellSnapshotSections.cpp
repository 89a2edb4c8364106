/*
 * Registers callbacks that turn the shell's live state into JSON. Registration reads nothing: a
 * callback runs when SnapshotSections::Read asks for its name, so the values are those of that
 * moment. Registering twice replaces the callbacks rather than doubling them.
 */
#include "app/harness/ShellSnapshotSections.h"

#include "app/harness/SnapshotSections.h"
#include "platform/scene/Runtime.h"
#include "shell/SceneComponents/GameManager.h"
#include "shell/SceneComponents/LevelManager.h"
#include "shell/SceneComponents/ZombieManager.h"

namespace App::Harness {

void UseShellSnapshotSections() {
    SnapshotSections::Set("level", []() -> Json {
        // Comes before Current(), so a read made with no runtime gives null instead of asking for
        // one.
        if (!Platform::Runtime::Exists()) return nullptr;
        const auto* level = Platform::Runtime::Current().FindObjectOfType<SceneComponents::LevelManager>();
        if (!level) return nullptr;
        Json out = Json::object();
        out["teethComplete"] = level->teethComplete;
        out["limbComplete"] = level->limbComplete;
        out["trepanationComplete"] = level->trepanationComplete;
        out["startLevelIndex"] = level->StartLevelIndex();
        out["nextLevelIndex"] = level->NextLevelIndex();
        out["levelsCompleted"] = level->LevelsCompleted();
        return out;
    });
    SnapshotSections::Set("roster", []() -> Json {
        if (!Platform::Runtime::Exists()) return nullptr;
        const auto* roster = Platform::Runtime::Current().FindObjectOfType<SceneComponents::ZombieManager>();
        if (!roster) return nullptr;
        Json out = Json::object();
        out["zombieIndex"] = roster->zombieIndex;
        out["tutorial"] = roster->tutorial;
        // The index is optional: with no hand chosen the key is still written, as null, which
        // keeps it apart from hand 0.
        out["handIndex"] = roster->HandIndex() ? Json(*roster->HandIndex()) : Json(nullptr);
        // IsEmpty() is true when a pair is set (the name says the opposite).
        out["teethCarried"] = roster->zombieTooth.IsEmpty();
        return out;
    });
    SnapshotSections::Set("upgrades", []() -> Json {
        Json out = Json::object();
        // These come from static calls, so this section needs neither a runtime nor an object in
        // the scene.
        out["furniture"] = SceneComponents::GameManager::FurnitureIndex();
        out["decor"] = SceneComponents::GameManager::DecorIndex();
        out["room"] = SceneComponents::GameManager::RoomIndex();
        return out;
    });
}

}  // namespace App::Harness
