/*
 * Supplies the rule by which a build list is checked scene by scene. KindAt says what an index
 * should hold, KindOf finds out what the scene is from the components in it, and the rule's check
 * compares the two and words the difference. An empty string from the check means the scene fits.
 */
#include "app/BuildListRules.h"

#include <string>
#include <vector>

#include "limb/EcsLimbStartup.h"
#include "office/EcsOfficeStartup.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "shell/SceneComponents/AnalyticsManager.h"
#include "shell/SceneComponents/LevelManager.h"
#include "shell/SceneComponents/StandInSceneUc.h"
#include "teeth/EcsTeethStartup.h"
#include "trepanation/EcsTrepanationStartup.h"

namespace App {
namespace {

enum class Kind { None, Boot, Operation, Office };

// Goes through the roots in turn and returns the first hit, or null when no root has a T below it.
template <class T>
const T* Find(const Platform::Scene& scene) {
    std::vector<Platform::GameObject*> roots;
    scene.GetRootObjects(roots);
    for (const Platform::GameObject* root : roots)
        if (const T* found = root->GetComponentInChildren<T>(true)) return found;
    return nullptr;
}

// What the scene is, by its entry behaviour, and that behaviour's name for messages.
Kind KindOf(const Platform::Scene& scene, std::string& found) {
    // The comma sets the name for the message and then yields the kind. Order matters: a scene
    // with both an operation's startup and an AnalyticsManager counts as an operation, since the
    // boot test comes last.
    if (Find<Teeth::EcsTeethStartup>(scene)) return found = "Teeth.EcsTeethStartup", Kind::Operation;
    if (Find<Limb::EcsLimbStartup>(scene)) return found = "Limb.EcsLimbStartup", Kind::Operation;
    if (Find<Trepanation::EcsTrepanationStartup>(scene))
        return found = "Trepanation.EcsTrepanationStartup", Kind::Operation;
    if (Find<Office::EcsOfficeStartup>(scene)) return found = "Office.EcsOfficeStartup", Kind::Office;
    if (const auto* standIn = Find<SceneComponents::StandInSceneUc>(scene)) {
        // The office's stand-in opens the next day; an operation's moves on in the day.
        found = standIn->returnToGameplay ? "an office stand-in (SceneComponents.StandInSceneUc, returnToGameplay)"
                                          : "an operation stand-in (SceneComponents.StandInSceneUc)";
        return standIn->returnToGameplay ? Kind::Office : Kind::Operation;
    }
    if (Find<SceneComponents::AnalyticsManager>(scene))
        return found = "the boot scene's SceneComponents.AnalyticsManager", Kind::Boot;
    found = "no entry behaviour";
    return Kind::None;
}

const char* Expected(Kind kind) {
    switch (kind) {
        case Kind::Boot: return "the boot scene (with SceneComponents.AnalyticsManager)";
        case Kind::Operation:
            return "an operation scene (Teeth.EcsTeethStartup, Limb.EcsLimbStartup, "
                   "Trepanation.EcsTrepanationStartup, or an operation stand-in)";
        case Kind::Office: return "the office (Office.EcsOfficeStartup, or the office stand-in)";
        // KindAt never asks for None, so the empty text is only there to complete the switch.
        case Kind::None: break;
    }
    return "";
}

// Index 0 is the boot scene and the level numbers are operations. Anything else falls through to
// the office, so this is only meaningful within the range the rule sets.
Kind KindAt(int index) {
    using SceneComponents::LevelManager;
    if (index == 0) return Kind::Boot;
    if (index >= LevelManager::MinLevelNumber && index <= LevelManager::MaxLevelNumber) return Kind::Operation;
    return Kind::Office;
}

}  // namespace

Platform::Content::BuildListRule GameBuildListRule() {
    Platform::Content::BuildListRule rule;
    rule.firstIndex = 0;
    rule.lastIndex = SceneComponents::LevelManager::OfficeSceneIndex;
    rule.checkScene = [](int index, const Platform::Scene& scene) -> std::string {
        std::string found;
        const Kind expected = KindAt(index);
        // KindOf must run before the message is built, because it fills in found.
        if (KindOf(scene, found) == expected) return {};
        return std::string("expected ") + Expected(expected) + ", found " + found;
    };
    return rule;
}

}  // namespace App
