#pragma once
// Today's patient and what the day's operations changed on it: the teeth chosen
// in the teeth operation and the hand chosen in the limb operation are carried
// into the day's other operations. Nothing here is persisted: a restarted app
// treats the first patient again, with the tutorial on.

#include <memory>
#include <optional>

#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Sprite.h"
#include "shell/Data/ZombieData.h"
#include "shell/Extension/Singleton.h"
#include "shell/SceneComponents/TeethIformation.h"

namespace SceneComponents {

class ZombieManager final : public Extension::Singleton<ZombieManager> {
public:
    static constexpr int MaxZombieIndex = 4;       // the index wraps to 0 after it
    static constexpr int TutorialEndsAtIndex = 2;  // reaching this patient switches the tutorial off for good

    std::shared_ptr<const Data::ZombieData> zombieData;  // handed over by the teeth scene's startup
    TeethIformation::TeethStruct zombieTooth;            // the teeth pair chosen today; unset until then
    int zombieIndex = 0;                                 // today's patient in zombieData->zombieSettings
    bool tutorial = true;                                // operation scenes add their tutorial while set

    // The chosen hand (handPrefab[handIndex]) once one was chosen today, else the
    // patient's own `hand` / `springHand`. The patient index and the hand index
    // are checked: out of range throws std::out_of_range; no zombieData throws
    // std::logic_error.
    Platform::Ref<Platform::GameObject> GetHand() const;
    Platform::Ref<Platform::GameObject> GetSpringHand() const;
    std::shared_ptr<const Platform::Sprite> GetAvatar() const;

    void SetHandIndex(int index) { _handIndex = index; }
    const std::optional<int>& HandIndex() const { return _handIndex; }

    // Day end, called in this order by LevelManager::LoadNextLevel.
    void IncrementZombieIndex();
    void ResetData();

private:
    const Data::ZombieData::ZombieSettingsStruct& CurrentSettings() const;
    Platform::Ref<Platform::GameObject> ChosenHandOr(const Platform::Ref<Platform::GameObject>& fallback) const;

    std::optional<int> _handIndex;  // into the patient's handPrefab; none until the limb operation attaches one
};

}  // namespace SceneComponents
